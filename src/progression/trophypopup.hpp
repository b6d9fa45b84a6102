#pragma once
// After the first won final of a race type: its trophy.

#include "progression/popupOverlay.hpp"

namespace tgp {

class TrophyPopup : public FinalOverlay {
  public:
    TrophyPopup(Context& ctx, const WonRace& race);

  private:
    void build() override;
};

} // namespace tgp
