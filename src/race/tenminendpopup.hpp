#pragma once
// The notice at the first race start after ten minutes of racing: keep racing, or go home
// and end the allowance.

#include "progression/popupOverlay.hpp"

namespace tgp {

class Database;

class TenMinEndPopup final : public PopupOverlay, public Takes<AllowanceOver> {
  public:
    TenMinEndPopup(Context& ctx, Database& db, const Settings& settings);

  private:
    void build() override;
    Database& db;
};

} // namespace tgp
