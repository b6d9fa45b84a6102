#include "help/helpPicture.hpp"

#include "navigation/navigate.hpp"
#include "navigation/overlays.hpp"
#include "platform/events.hpp"
#include "shell/Context.hpp"

namespace tgp {

HelpPicture::HelpPicture(Context& ctx, std::string name, std::string picture, Leave leave)
    : LayoutScreen(ctx, name), picture_(std::move(picture)), leave_(leave) {}

void HelpPicture::create() {
    loadLayout();
    auto shown = place().picture(picture_);
    // The first event that reaches the picture acts, once; none passes beneath it, not
    // even the rest of a touch that outlives the screen.
    Picture* target = shown.get();
    shown->setTouchHandler([this, target](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began && target->stage() != nullptr) {
            target->stage()->setFocus(e.id, target);
        }
        if (!left_) {
            left_ = true;
            leave_(*this, ctx);
        }
        return true;
    });
}

void leaveHomeHelp(Screen&, Context& ctx) {
    ctx.scenes->removeScene(ScreenId::homehelp);
    navigate<Nav::HomeHelpBack>(*ctx.scenes);
}

void leaveRaceSelectionHelp(Screen&, Context& ctx) {
    // Handed nothing: race selection keeps the player and table it had.
    ctx.scenes->removeScene(ScreenId::raceselectionhelp);
    navigate<Nav::RaceSelectionHelpBack>(*ctx.scenes);
}

void leaveRaceHelp(Screen& shown, Context& ctx) {
    shown.setResult(OverlayResult::helpscreenpopup);
    navigate<Nav::RaceHelpClose>(*ctx.scenes);
}

} // namespace tgp
