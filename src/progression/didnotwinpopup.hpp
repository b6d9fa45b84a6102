#pragma once
// After a lost race: try the round again, or see a hint for the level first.

#include "progression/popupOverlay.hpp"

namespace tgp {

class DidNotWinPopup final : public PopupOverlay, public Takes<LostRace> {
  public:
    DidNotWinPopup(Context& ctx, const Settings& settings);

  private:
    void build() override;
    // The level's hint picture above everything on the screen, until it is touched.
    void hints();
};

} // namespace tgp
