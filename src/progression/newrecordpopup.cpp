#include "progression/newrecordpopup.hpp"
#include "shell/Context.hpp"

namespace tgp {

NewRecordPopup::NewRecordPopup(Context& ctx, const Settings& settings)
    : FinalOverlay(ctx, settings, "newrecordpopup") {}

void NewRecordPopup::build() {
    place().picture("bronze_pop_up_frame");
    place().picture("chequered_flag");
    place().picture("splash");
    place().text("new_record_txt", ctx.words.tr("You've set a new record!"), {"Futura-Medium", 28});
    place().picture("wow_txt", "wow_txt_outline");
    buildButtons("New_Record-", ctx.words.tr("New game"));
    logEvent("New_Record-pop_up");
}

} // namespace tgp
