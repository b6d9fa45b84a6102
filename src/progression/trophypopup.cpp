#include "progression/trophypopup.hpp"

#include "questions/raceTypes.hpp"
#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

TrophyPopup::TrophyPopup(Context& ctx, GameContext& game)
    : FinalOverlay(ctx, game, "trophypopup") {}

void TrophyPopup::build() {
    ctx.sound.playSound("ChallengeComplete_15_mono");
    const std::string medal(medalName(raceTypeInfo(args().type).medal.value()));
    // The frame, the trophy and the splash carry the suffix in their names.
    place().suffixedPicture("bronze_pop_up_frame", medal + "_pop_up_frame");
    place().suffixedPicture("well_done_" + medal);
    place().text("youve_won_" + medal + "_txt", "You've won " + medal + "!", {"Futura-Medium", 28});
    place().suffixedPicture("splash");
    place().picture("well_done_txt", "well_done_txt_outline");
    buildButtons("Trophy-", afterMissing() ? "New Game" : "Next game");
    logEvent("Trophy-pop_up");
}

} // namespace tgp
