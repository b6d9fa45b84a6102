#pragma once
// After a won round 1 or 2: through to the next round.

#include "progression/popupOverlay.hpp"

namespace tgp {

class Gameover final : public PopupOverlay, public Takes<WonRace> {
  public:
    Gameover(Context& ctx, const Settings& settings);

  private:
    void build() override;
};

} // namespace tgp
