#pragma once
// The three help pictures (homehelp, raceselectionhelp, racehelp): one full picture
// from the screen's own folder, left by touching it.

#include "shell/LayoutScreen.hpp"

#include <string>

namespace tgp {

class HelpPicture final : public LayoutScreen {
  public:
    // How the screen is left.
    using Leave = void (*)(Screen& shown, Context& ctx);

    HelpPicture(Context& ctx, std::string name, std::string picture, Leave leave);
    void create() override;

  private:
    std::string picture_;
    Leave leave_;
    bool left_ = false;
};

void leaveHomeHelp(Screen& shown, Context& ctx);
void leaveRaceSelectionHelp(Screen& shown, Context& ctx);
// With the answer that lets the race go on.
void leaveRaceHelp(Screen& shown, Context& ctx);

} // namespace tgp
