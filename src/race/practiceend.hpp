#pragma once
// After a practice race: the facts raced with their answers, those now right and those to
// practise again, and "Again" (a fresh draw of the child's tricky facts) or "Home".

#include "navigation/overlays.hpp"
#include "progression/popupOverlay.hpp"

namespace tgp {

class PracticeEnd final : public PopupOverlay, public Takes<PracticeDone> {
  public:
    PracticeEnd(Context& ctx, const Settings& settings);

  private:
    void build() override;
    void list(const std::string& area, bool nowRight);
};

} // namespace tgp
