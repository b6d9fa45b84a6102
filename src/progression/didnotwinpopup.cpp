#include "progression/didnotwinpopup.hpp"
#include "shell/Context.hpp"

#include "questions/levels.hpp"

#include <algorithm>

namespace tgp {

namespace {

constexpr Color RED{194, 12, 26, 255};

} // namespace

DidNotWinPopup::DidNotWinPopup(Context& ctx, const LostRace& race)
    : PopupOverlay(ctx, "didnotwinpopup", "didnotwinpopup"),
      // A level outside the sixteen would name no hint picture.
      lossLevel_(std::clamp(race.level, 1, levelCount)) {}

void DidNotWinPopup::build() {
    place().picture("bronze_pop_up_frame");
    button("play_again_button_default",
           [this] {
               logEvent("Unlucky- try_again");
               finish(OverlayResult::playAgain, Nav::DidNotWinPlayAgain);
           },
           {"", "play_again_button_default", "play_again_button_default"});
    button("next_game_button_default", [this] {
        logEvent("Unlucky- hint");
        hints();
    });
    button("close_button_default",
           [this] { finish(OverlayResult::closedButton, Nav::DidNotWinClose); });
    place().text("unlucky_txt", ctx.words.tr("Unlucky!"), {"Futura-CondensedExtraBold", 28, RED});
    place().text("you_didnt_win_txt", ctx.words.tr("You didn't win this time"),
                 {"Futura-Medium", 28});
    place().text("hints_tips_txt", ctx.words.tr("Hint"),
                 {"Futura-Medium", 26, BLACK, Align::Center});
    place().text("try_again_txt", ctx.words.tr("Try again"), {"Futura-Medium", 26});
    logEvent("Unlucky- pop_up");
}

void DidNotWinPopup::hints() {
    auto hint =
        place(nativeLayer())
            .picture("background_homehelp", "challenges_help_" + std::to_string(lossLevel_));
    DisplayObject* shown = hint.get();
    hint->setTouchHandler([this, shown](const TouchEvent&) {
        setResult(OverlayResult::helpscreenpopup);
        shown->removeSelf();
        return true;
    });
}

} // namespace tgp
