#pragma once
// A device of the test's choosing whose alerts and opened addresses are only recorded;
// a test answers an alert through the input.

#include "platform/System.hpp"
#include "platform/device.hpp"

#include <utility>

namespace tgp {

class HeadlessSystem : public System {
  public:
    explicit HeadlessSystem(DeviceInfo device) : device_(std::move(device)) {}

    DeviceInfo device() const override { return device_; }
    void hideStatusBar() override { statusBarHidden = true; }
    int showAlert(const std::string& title, const std::string& message,
                  const std::vector<std::string>& buttons) override;
    void openAddress(const std::string& address) override { openedAddresses.push_back(address); }
    // Only where a test gives the device a picker; the test then answers as an alert.
    int pickFile(const std::string& into) override;

    struct Alert {
        int id;
        std::string title, message;
        std::vector<std::string> buttons;
    };
    std::vector<Alert> alerts;
    std::vector<std::string> openedAddresses;
    bool hasFilePicker = false;
    struct Pick {
        int id;
        std::string into;
    };
    std::vector<Pick> picks;
    bool statusBarHidden = false;

  private:
    DeviceInfo device_;
    int nextAlertId_ = 1;
};

} // namespace tgp
