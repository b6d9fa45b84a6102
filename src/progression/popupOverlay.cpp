#include "progression/popupOverlay.hpp"

#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

PopupOverlay::PopupOverlay(Context& ctx, const Settings& settings, std::string name,
                           std::string folder)
    : Popup(ctx, std::move(name), std::move(folder), "Navbuttons_mono"), settings(settings) {}

void PopupOverlay::opening() {
    // Each screen that logs events initialises the client when it is loaded; again is harmless.
    ctx.analytics.init(settings.analyticsKey, "flurry");
}

FinalOverlay::FinalOverlay(Context& ctx, const Settings& settings, const std::string& name)
    : PopupOverlay(ctx, settings, name, name) {}

bool FinalOverlay::afterMissing() const {
    return args().type == RaceType::Missing;
}

void FinalOverlay::buildButtons(const std::string& eventPrefix, const std::string& nextLabel) {
    const std::string pictures = "trophypopup";
    button("close_button_default",
           [this, eventPrefix] {
               logEvent(eventPrefix + "close");
               finish<Nav::ResultClose>(OverlayResult::closedButton);
           },
           {pictures});
    button("play_pop_red_outline_small_button_default",
           [this, eventPrefix] {
               logEvent(eventPrefix + "play_again");
               finish<Nav::ResultPlayAgain>(OverlayResult::playAgain);
           },
           {pictures, "play_again_button_default"});
    button("next_pop_red_outline_small_button_default",
           [this, eventPrefix] {
               logEvent(eventPrefix + "play_next");
               if (afterMissing()) {
                   finish<Nav::ResultPlayNextHome>(OverlayResult::playNext);
               } else {
                   finish<Nav::ResultPlayNext>(OverlayResult::playNext);
               }
           },
           {pictures, "next_game_button_default"});
    place().text("play_again_txt", ctx.words.tr("Play again"), {"Futura-Medium", 26});
    place().text("next_game_txt", nextLabel, {"Futura-Medium", 26});
}

} // namespace tgp
