#include "help/market.hpp"

#include "help/rateThisApp.hpp"
#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/factory.hpp"
#include "shell/sound.hpp"

namespace tgp {
namespace {

constexpr const char* FOLDER = "market";
constexpr const char* PRESSED_LOOK = "market/promo_screen_popYES_over.png";
// The pressed look's fixed place in design units: 300 x 53, centred on (284, 277).
constexpr float PRESSED_W = 300, PRESSED_H = 53, PRESSED_CX = 284, PRESSED_CY = 277;

} // namespace

Market::Market(Context& ctx, const Settings& settings)
    : LayoutScreen(ctx, FOLDER), settings(settings),
      gate_(
          ctx.timers, [this] { return pressedLook(); }, [this] { holdCompleted(); }) {}

std::shared_ptr<DisplayObject> Market::pressedLook() {
    const float sx = ctx.conf.CONTENT_SCALE_X, sy = ctx.conf.CONTENT_SCALE_Y;
    const Rect look{(PRESSED_CX - PRESSED_W / 2) * sx, (PRESSED_CY - PRESSED_H / 2) * sy,
                    PRESSED_W * sx, PRESSED_H * sy};
    return newPictureAt(ctx, view(), PRESSED_LOOK, look);
}

void Market::create() {
    // Each screen that logs events starts the client when it is loaded; again is harmless.
    ctx.analytics.init(settings.analyticsKey, "flurry");
    loadLayout();
    place().picture("promo_screen_pop_1");
    auto close = place().button("close_button_default");
    close->onRelease = [this](ImageButton&) {
        ctx.sound.playSound("Navbuttons_mono");
        navigate<Nav::MarketClose>(*ctx.scenes);
        ctx.analytics.logEvent("Marketing - click to close");
    };
}

void Market::enter() {
    yes_ = place().picture("promo_screen_popYES");
    gate_.attach(*yes_);
}

void Market::holdCompleted() {
    navigate<Nav::MarketHeld>(*ctx.scenes);
    rateThis(ctx, settings, {settings.androidPackageId, settings.iosStoreId});
    ctx.analytics.logEvent("Marketing - click to view");
}

void Market::exit() {
    gate_.removePressedLook();
}

void Market::destroy() {
    gate_.removePressedLook();
}

} // namespace tgp
