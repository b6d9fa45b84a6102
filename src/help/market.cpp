#include "help/market.hpp"

#include "help/rateThisApp.hpp"
#include "platform/Analytics.hpp"
#include "shell/Context.hpp"
#include "shell/Settings.hpp"
#include "shell/factory.hpp"
#include "shell/sound.hpp"

namespace tgp {
namespace {

constexpr const char* FOLDER = "market";
constexpr const char* PRESSED_LOOK = "market/promo_screen_popYES_over.png";
// The pressed look's fixed place in design units: 300 x 53, centred on (284, 277).
constexpr float PRESSED_W = 300, PRESSED_H = 53, PRESSED_CX = 284, PRESSED_CY = 277;

} // namespace

Market::Market(Context& ctx) : Screen(ctx, FOLDER) {}

void Market::create(const Params&) {
    buildLayoutFromFile(ctx.platform, FOLDER, layout_);
    newPicture(ctx, view(), FOLDER, layout_, "promo_screen_pop_1");
    auto close = newButton(ctx, view(), FOLDER, layout_, "close_button_default");
    close->onRelease = [this](ImageButton&) {
        ctx.sound.playSound("Navbuttons_mono");
        ctx.scenes->hideOverlay();
        ctx.analytics.logEvent("Marketing - click to close");
    };
}

void Market::enter(const Params&) {
    yes_ = newPicture(ctx, view(), FOLDER, layout_, "promo_screen_popYES");
    yes_->setTouchHandler([this](const TouchEvent& e) { return onYesTouch(e); });
}

bool Market::onYesTouch(const TouchEvent& e) {
    Stage* stage = view().stage();
    switch (e.phase) {
    case TouchPhase::Began: {
        if (!pressed_) {
            const float sx = ctx.conf.CONTENT_SCALE_X, sy = ctx.conf.CONTENT_SCALE_Y;
            const Rect look{(PRESSED_CX - PRESSED_W / 2) * sx, (PRESSED_CY - PRESSED_H / 2) * sy,
                            PRESSED_W * sx, PRESSED_H * sy};
            pressed_ = newPictureAt(ctx, view(), PRESSED_LOOK, look);
        }
        if (stage != nullptr) {
            // Later events of this touch come here, wherever the finger goes.
            stage->setFocus(e.id, yes_.get());
        }
        hold_ = ctx.timers.after(MARKET_HOLD_MS, [this] { holdCompleted(); });
        return true;
    }
    case TouchPhase::Moved:
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (stage != nullptr) {
            stage->releaseFocus(e.id);
        }
        hold_.cancel();
        removePressedLook();
        return true;
    }
    return true;
}

void Market::holdCompleted() {
    ctx.scenes->showOverlay("orvanesunmark", Effect::Fade, 200, true);
    rateThis(ctx, {ctx.settings.androidPackageId, ctx.settings.iosStoreId});
    ctx.analytics.logEvent("Marketing - click to view");
}

void Market::removePressedLook() {
    if (pressed_) {
        pressed_->removeSelf();
        pressed_.reset();
    }
}

void Market::exit() {
    removePressedLook();
}

void Market::destroy() {
    removePressedLook();
}

} // namespace tgp
