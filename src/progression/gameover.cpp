#include "progression/gameover.hpp"
#include "shell/Catalogue.hpp"

#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

namespace {

constexpr Color RED{200, 34, 47, 255};

} // namespace

Gameover::Gameover(Context& ctx, const Settings& settings)
    : PopupOverlay(ctx, settings, "gameover", "popup") {}

void Gameover::build() {
    ctx.sound.playSound("ChallengeComplete_15_mono");
    place().picture("bronze_pop_up_frame");
    button("close_button_default", [this] {
        logEvent("Congrats-close");
        finish<Nav::GameOverClose>(OverlayResult::closedButton);
    });
    button("round1_pop_up_car_button_default", [this] {
        logEvent("Congrats-play");
        finish<Nav::GameOverPlayNext>(OverlayResult::playNext);
    });
    place().text("congratulations_txt", ctx.words.tr("Congratulations!"),
                 {"Futura-CondensedExtraBold", 24, RED});
    place().text("play_game_txt", ctx.words.tr("Play Game"), {"Futura-Medium", 24});
    place().text("through_to_round_2_txt",
                 fill(ctx.words.tr("You're through to round {n}"),
                      {{"n", std::to_string(args().round + 1)}}),
                 {"Futura-Medium", 24});
    logEvent("Congrats-pop_up");
}

} // namespace tgp
