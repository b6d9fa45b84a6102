#pragma once
// After a lost race: try the round again, or see a hint for the level first.

#include "progression/popupOverlay.hpp"

namespace tgp {

class DidNotWinPopup : public PopupOverlay {
  public:
    explicit DidNotWinPopup(Context& ctx);

  private:
    void build(const Params& params) override;
    // The level's hint picture above everything on the screen, until it is touched.
    void hints();

    int lossLevel_ = 1;
};

} // namespace tgp
