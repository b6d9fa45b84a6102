#include "progression/newrecordpopup.hpp"

namespace tgp {

NewRecordPopup::NewRecordPopup(Context& ctx)
    : FinalOverlay(ctx, "newrecordpopup", "newrecordpopup") {}

void NewRecordPopup::build(const Params& params) {
    picture("bronze_pop_up_frame");
    picture("chequered_flag");
    picture("splash");
    text("new_record_txt", "You've set a new record!", "Futura-Medium", 28);
    picture("wow_txt", "wow_txt_outline");
    buildButtons(params, "New_Record-", "New game");
    logEvent("New_Record-pop_up");
}

} // namespace tgp
