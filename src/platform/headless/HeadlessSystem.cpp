#include "platform/headless/HeadlessSystem.hpp"

namespace tgp {

int HeadlessSystem::showAlert(const std::string& title, const std::string& message,
                              const std::vector<std::string>& buttons) {
    const int id = nextAlertId_++;
    alerts.push_back({id, title, message, buttons});
    return id;
}

int HeadlessSystem::pickFile(const std::string& into) {
    if (!hasFilePicker) {
        return -1;
    }
    const int id = nextAlertId_++;
    picks.push_back({id, into});
    return id;
}

} // namespace tgp
