#pragma once
// The device the desktop is, or poses as, its native alerts and the pages it opens in the
// browser.

#include "platform/System.hpp"
#include "platform/events.hpp"
#include "platform/sdl/SdlOptions.hpp"

#include <deque>
#include <string>
#include <vector>

namespace tgp {

class SdlClock;
class SdlWindow;

// Addresses leave the game only for web and store pages, and never through a shell.
bool isOpenableAddress(const std::string& address);
// The languages the user asked for, most wanted first.
std::vector<std::string> preferredLanguages();

class SdlSystem : public System {
  public:
    // Alerts are shown over the window; the time they hold the loop is left out of the
    // clock.
    SdlSystem(const SdlOptions& options, const SdlWindow& window, SdlClock& clock);

    DeviceInfo device() const override;
    // A desktop window has no status bar to hide.
    void hideStatusBar() override {}
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    void openAddress(const std::string& address) override;

    // Shows the alerts asked for since the last time, one by one, and gives their answers
    // as events. What the child did while one was up is dropped: it was meant for it.
    std::vector<Event> showPendingAlerts();

  protected:
    // Shows a native alert and waits for its answer: the 1-based button, or -1.
    virtual int runMessageBox(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons);

  private:
    struct PendingAlert {
        int id;
        std::string title, message;
        std::vector<std::string> buttons;
    };
    const SdlWindow& window_;
    SdlClock& clock_;
    std::string model_, platformName_, localeCountry_;
    std::vector<std::string> languages_;
    int screenW_, screenH_;
    std::deque<PendingAlert> alerts_;
    int nextAlertId_ = 1;
};

} // namespace tgp
