#include "help/helpPicture.hpp"

#include "navigation/navigate.hpp"
#include "navigation/overlays.hpp"
#include "shell/Context.hpp"

namespace tgp {

HelpPicture::HelpPicture(Context& ctx, std::string name, std::string picture, Leave leave)
    : LayoutScreen(ctx, name), picture_(std::move(picture)), leave_(leave) {}

void HelpPicture::create(const Params& params) {
    params_ = params;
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
            left_ = leave_(*this, ctx, params_);
        }
        return true;
    });
}

bool leaveHomeHelp(Screen&, Context& ctx, const Params& params) {
    if (paramString(params, "custom") != "helpScene") {
        return false;
    }
    ctx.scenes->removeScene("homehelp");
    navigate(*ctx.scenes, Nav::HomeHelpBack);
    return true;
}

bool leaveRaceSelectionHelp(Screen&, Context& ctx, const Params& params) {
    if (!params.contains("custom")) {
        return false;
    }
    // No params: race selection keeps the player and table it had.
    ctx.scenes->removeScene("raceselectionhelp");
    navigate(*ctx.scenes, Nav::RaceSelectionHelpBack);
    return true;
}

bool leaveRaceHelp(Screen& shown, Context& ctx, const Params&) {
    shown.setResult(OverlayResult::helpscreenpopup);
    navigate(*ctx.scenes, Nav::RaceHelpClose);
    return true;
}

} // namespace tgp
