#include "platform/headless/HeadlessSystem.hpp"

namespace tgp {

int HeadlessSystem::showAlert(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons) {
    const int id = nextAlertId_++;
    alerts.push_back({id, title, message, buttons});
    return id;
}

} // namespace tgp
