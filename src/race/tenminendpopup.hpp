#pragma once
// The notice at the first race start after ten minutes of racing: keep racing, or go home
// and end the allowance.

#include "progression/popupOverlay.hpp"

namespace tgp {

class TenMinEndPopup : public PopupOverlay {
  public:
    TenMinEndPopup(Context& ctx, const AllowanceOver& allowance);

  private:
    void build() override;

    const std::string user_;
};

} // namespace tgp
