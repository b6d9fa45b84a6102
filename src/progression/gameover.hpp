#pragma once
// After a won round 1 or 2: through to the next round.

#include "progression/popupOverlay.hpp"

namespace tgp {

class Gameover : public PopupOverlay {
  public:
    Gameover(Context& ctx, const WonRace& race);

  private:
    void build() override;

    const int round_;
};

} // namespace tgp
