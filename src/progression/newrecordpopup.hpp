#pragma once
// After a further won final, which is always a new best time.

#include "progression/popupOverlay.hpp"

namespace tgp {

class NewRecordPopup : public FinalOverlay {
  public:
    NewRecordPopup(Context& ctx, const WonRace& race);

  private:
    void build() override;
};

} // namespace tgp
