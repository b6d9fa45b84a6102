#include "progression/didnotwinpopup.hpp"
#include "shell/Context.hpp"

#include "questions/levels.hpp"

#include <algorithm>

namespace tgp {

namespace {

constexpr Color RED{194, 12, 26, 255};

} // namespace

DidNotWinPopup::DidNotWinPopup(Context& ctx, const Settings& settings)
    : PopupOverlay(ctx, settings, "didnotwinpopup", "didnotwinpopup") {}

void DidNotWinPopup::build() {
    place().picture("bronze_pop_up_frame");
    button("play_again_button_default",
           [this] {
               logEvent("Unlucky- try_again");
               finish<Nav::DidNotWinPlayAgain>(OverlayResult::playAgain);
           },
           {"", "play_again_button_default", "play_again_button_default"});
    button("next_game_button_default", [this] {
        logEvent("Unlucky- hint");
        hints();
    });
    button("close_button_default",
           [this] { finish<Nav::DidNotWinClose>(OverlayResult::closedButton); });
    place().text("unlucky_txt", ctx.words.tr("Unlucky!"), {"Futura-CondensedExtraBold", 28, RED});
    place().text("you_didnt_win_txt", ctx.words.tr("You didn't win this time"),
                 {"Futura-Medium", 28});
    place().text("hints_tips_txt", ctx.words.tr("Hint"),
                 {"Futura-Medium", 26, BLACK, Align::Center});
    place().text("try_again_txt", ctx.words.tr("Try again"), {"Futura-Medium", 26});
    logEvent("Unlucky- pop_up");
}

void DidNotWinPopup::hints() {
    // A level outside the sixteen would name no hint picture.
    const int level = std::clamp(args().level, 1, levelCount);
    // Every card stands in the home help's scenery, so that picture's bleed carries on
    // each into the bands; the card and its bleed go together.
    auto card = nativeLayer().add(std::make_shared<Group>());
    auto hint =
        place(*card).picture("background_homehelp", "challenges_help_" + std::to_string(level),
                             "homehelp/background_homehelp_bleed.png");
    Group* shown = card.get();
    hint->setTouchHandler([this, shown](const TouchEvent&) {
        setResult(OverlayResult::helpscreenpopup);
        shown->removeSelf();
        return true;
    });
}

} // namespace tgp
