#pragma once
// The notice at the first race start after ten minutes of racing: keep racing, or go home
// and end the allowance.

#include "progression/popupOverlay.hpp"

namespace tgp {

class TenMinEndPopup final : public PopupOverlay, public Takes<AllowanceOver> {
  public:
    TenMinEndPopup(Context& ctx, GameContext& game);

  private:
    void build() override;
};

} // namespace tgp
