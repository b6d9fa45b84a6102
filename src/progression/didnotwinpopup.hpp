#pragma once
// After a lost race: try the round again, or see a hint for the level first.

#include "progression/popupOverlay.hpp"

namespace tgp {

class DidNotWinPopup : public PopupOverlay {
  public:
    DidNotWinPopup(Context& ctx, const LostRace& race);

  private:
    void build() override;
    // The level's hint picture above everything on the screen, until it is touched.
    void hints();

    const int lossLevel_;
};

} // namespace tgp
