#include "progression/trophypopup.hpp"

#include "questions/raceTypes.hpp"
#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

namespace {

// One whole sentence per trophy: the medal's word changes with the sentence around it.
std::string wonSentence(const Catalogue& words, Medal medal) {
    switch (medal) {
    case Medal::Bronze:
        return words.tr("You've won bronze!");
    case Medal::Silver:
        return words.tr("You've won silver!");
    case Medal::Gold:
        break;
    }
    return words.tr("You've won gold!");
}

} // namespace

TrophyPopup::TrophyPopup(Context& ctx, const Settings& settings)
    : FinalOverlay(ctx, settings, "trophypopup") {}

void TrophyPopup::build() {
    ctx.sound.playSound("ChallengeComplete_15_mono");
    const std::string medal(medalName(raceTypeInfo(args().type).medal.value()));
    // The frame, the trophy and the splash carry the suffix in their names.
    place().suffixedPicture("bronze_pop_up_frame", medal + "_pop_up_frame");
    place().suffixedPicture("well_done_" + medal);
    place().text("youve_won_" + medal + "_txt",
                 wonSentence(ctx.words, raceTypeInfo(args().type).medal.value()),
                 {"Futura-Medium", 28});
    place().suffixedPicture("splash");
    place().picture("well_done_txt", "well_done_txt_outline");
    buildButtons("Trophy-", afterMissing() ? ctx.words.tr("New Game") : ctx.words.tr("Next game"));
    logEvent("Trophy-pop_up");
}

} // namespace tgp
