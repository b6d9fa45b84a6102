#pragma once
// After the first won final of a race type: its trophy.

#include "progression/popupOverlay.hpp"

namespace tgp {

class TrophyPopup final : public FinalOverlay {
  public:
    TrophyPopup(Context& ctx, const Settings& settings);

  private:
    void build() override;
};

} // namespace tgp
