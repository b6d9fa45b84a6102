#pragma once
// The three help pictures (homehelp, raceselectionhelp, racehelp): one full picture
// from the screen's own folder, left by touching it.

#include "shell/LayoutScreen.hpp"

#include <string>

namespace tgp {

class HelpPicture : public LayoutScreen {
  public:
    // How the screen is left. False when its parameter is missing: the screen stays.
    using Leave = bool (*)(Screen& shown, Context& ctx, const Params& params);

    HelpPicture(Context& ctx, std::string name, std::string picture, Leave leave);
    void create(const Params& params) override;

  private:
    std::string picture_;
    Leave leave_;
    Params params_; // read at creation only
    bool left_ = false;
};

bool leaveHomeHelp(Screen& shown, Context& ctx, const Params& params);
bool leaveRaceSelectionHelp(Screen& shown, Context& ctx, const Params& params);
// Always left, with the answer that lets the race go on.
bool leaveRaceHelp(Screen& shown, Context& ctx, const Params& params);

} // namespace tgp
