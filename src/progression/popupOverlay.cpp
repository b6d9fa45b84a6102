#include "progression/popupOverlay.hpp"

#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "shell/Context.hpp"
#include "shell/Settings.hpp"
#include "shell/sound.hpp"

namespace tgp {

PopupOverlay::PopupOverlay(Context& ctx, std::string name, std::string folder)
    : LayoutScreen(ctx, std::move(name), std::move(folder)) {}

void PopupOverlay::create(const Params&) {
    // Each screen that logs events initialises the client when it is loaded; again is harmless.
    ctx.analytics.init(ctx.settings.analyticsKey, "flurry");
    loadLayout();
    build();
}

std::shared_ptr<ImageButton> PopupOverlay::button(const std::string& key, std::function<void()> act,
                                                  const ButtonPictures& pictures) {
    const Placer from(ctx, view(), pictures.folder.empty() ? folder : pictures.folder, layout);
    auto shown = from.button(key, pictures.normal, pictures.over);
    shown->onRelease = [this, act = std::move(act)](ImageButton&) {
        ctx.sound.playSound("Navbuttons_mono");
        act();
    };
    return shown;
}

void PopupOverlay::finish(OverlayResult result, Nav then) {
    // The race scene is handed the answer when the overlay has ended, so it is set first.
    setResult(result);
    navigate(*ctx.scenes, then);
}

void PopupOverlay::logEvent(const std::string& event) {
    ctx.analytics.logEvent(event);
}

FinalOverlay::FinalOverlay(Context& ctx, const std::string& name, const WonRace& race)
    : PopupOverlay(ctx, name, name), race(race) {}

bool FinalOverlay::afterMissing() const {
    return race.type == RaceType::Missing;
}

void FinalOverlay::buildButtons(const std::string& eventPrefix, const std::string& nextLabel) {
    const std::string pictures = "trophypopup";
    button("close_button_default",
           [this, eventPrefix] {
               logEvent(eventPrefix + "close");
               finish(OverlayResult::closedButton, Nav::ResultClose);
           },
           {pictures});
    button("play_pop_red_outline_small_button_default",
           [this, eventPrefix] {
               logEvent(eventPrefix + "play_again");
               finish(OverlayResult::playAgain, Nav::ResultPlayAgain);
           },
           {pictures, "play_again_button_default"});
    const Nav next = afterMissing() ? Nav::ResultPlayNextHome : Nav::ResultPlayNext;
    button("next_pop_red_outline_small_button_default",
           [this, eventPrefix, next] {
               logEvent(eventPrefix + "play_next");
               finish(OverlayResult::playNext, next);
           },
           {pictures, "next_game_button_default"});
    place().text("play_again_txt", ctx.words.tr("Play again"), {"Futura-Medium", 26});
    place().text("next_game_txt", nextLabel, {"Futura-Medium", 26});
}

} // namespace tgp
