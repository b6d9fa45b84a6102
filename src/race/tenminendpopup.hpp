#pragma once
// The notice at the first race start after ten minutes of racing: keep racing, or go home
// and end the allowance.

#include "progression/popupOverlay.hpp"

namespace tgp {

class TenMinEndPopup : public PopupOverlay {
  public:
    explicit TenMinEndPopup(Context& ctx);

  private:
    void build(const Params& params) override;
};

} // namespace tgp
