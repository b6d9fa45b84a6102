#pragma once
// After a further won final, which is always a new best time.

#include "progression/popupOverlay.hpp"

namespace tgp {

class NewRecordPopup final : public FinalOverlay {
  public:
    NewRecordPopup(Context& ctx, const Settings& settings);

  private:
    void build() override;
};

} // namespace tgp
