#include "race/tenminendpopup.hpp"

#include "records/database.hpp"
#include "shell/Context.hpp"

namespace tgp {

TenMinEndPopup::TenMinEndPopup(Context& ctx, Database& db, const Settings& settings)
    : PopupOverlay(ctx, settings, "tenminendpopup", "tenminendpopup"), db(db) {}

void TenMinEndPopup::build() {
    place().picture("silverline");
    button("play_again_button_default",
           [this] { finish<Nav::TenMinEndContinue>(OverlayResult::closedBtnTenMinEndPopUp); });
    button("next_game_button_default", [this] {
        // The race never started, so no seconds of it are owed: the allowance just ends.
        db.resetGameTimer(args().user);
        finish<Nav::TenMinEndHome>(OverlayResult::tenminpopuphomebutton);
    });
    const std::string bold = "Futura-CondensedExtraBold";
    place().text("10_min_end_txt", ctx.words.tr("You've completed 10 minutes of racing."),
                 {bold, 24});
    place().text("10_min_end_carry_on_txt", ctx.words.tr("Want to keep racing?"), {bold, 24});
    place().text("home_txt", ctx.words.tr("Home"), {"Futura-Medium", 24});
    place().text("continue_txt", ctx.words.tr("Continue"), {"Futura-Medium", 24});
    logEvent("Ten minutes end");
}

} // namespace tgp
