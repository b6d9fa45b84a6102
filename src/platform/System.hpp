#pragma once
// The device around the game: what it is, its status bar, its alerts and the pages it
// opens outside the game.

#include <string>
#include <vector>

namespace tgp {

struct DeviceInfo;

class System {
  public:
    virtual ~System() = default;
    virtual DeviceInfo device() const = 0;
    virtual void hideStatusBar() = 0;
    // Non-blocking; its answer comes later as an AlertAnswer event with the returned id.
    virtual int showAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons) = 0;
    virtual void openAddress(const std::string& address) = 0;
    // Asks the player for a file to bring in, copied to `into`; the answer comes later as
    // an AlertAnswer event with the returned id, button 1 when the file is there. -1 on a
    // device with nothing to ask: the game then looks in a folder of its own.
    virtual int pickFile(const std::string& into) {
        (void)into;
        return -1;
    }
};

} // namespace tgp
