#include "platform/sdl/SdlSystem.hpp"

#include "platform/device.hpp"
#include "platform/sdl/SdlClock.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/warn.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace tgp {

namespace {

std::string preferredCountry() {
    std::string country;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
            if (l->country != nullptr) {
                country = l->country;
                break;
            }
        }
        SDL_free(locales);
    }
    return country;
}

} // namespace

// Most wanted first. A browser hands over navigator.languages through SDL; on a desktop
// LANGUAGE's list comes before the locale of messages, as gettext reads them.
std::vector<std::string> preferredLanguages() {
    std::vector<std::string> out;
#ifdef __EMSCRIPTEN__
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (const SDL_Locale* l = locales; l->language != nullptr; ++l) {
            out.push_back(std::string(l->language) +
                          (l->country ? "_" + std::string(l->country) : ""));
        }
        SDL_free(locales);
    }
#else
    const auto variable = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v != nullptr ? v : "");
    };
    const std::string list = variable("LANGUAGE");
    for (std::size_t from = 0; from < list.size();) {
        const std::size_t end = std::min(list.find(':', from), list.size());
        if (end > from) {
            out.push_back(list.substr(from, end - from));
        }
        from = end + 1;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (std::string v = variable(name); !v.empty()) {
            out.push_back(v);
            break;
        }
    }
#endif
    return out;
}

bool isOpenableAddress(const std::string& address) {
    if (std::any_of(address.begin(), address.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F;
        })) {
        return false;
    }
    std::string lower(address.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.starts_with("http://") || lower.starts_with("https://") ||
           lower.starts_with("market:");
}

SdlSystem::SdlSystem(const SdlOptions& options, const SdlWindow& window, SdlClock& clock)
    : window_(window), clock_(clock),
      model_(options.deviceModel.empty() ? "Desktop" : options.deviceModel),
      platformName_(options.platformName.empty() ? SDL_GetPlatform() : options.platformName),
      localeCountry_(options.localeCountry ? *options.localeCountry : preferredCountry()),
      languages_(preferredLanguages()), screenW_(options.screenW), screenH_(options.screenH) {}

DeviceInfo SdlSystem::device() const {
    DeviceInfo d{model_, screenW_, screenH_, platformName_, localeCountry_, languages_};
    if (d.screenPixelsW <= 0 || d.screenPixelsH <= 0) {
        SDL_GetRendererOutputSize(window_.renderer(), &d.screenPixelsW, &d.screenPixelsH);
    }
    return d;
}

int SdlSystem::showAlert(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons) {
    const int id = nextAlertId_++;
    // Only the phone platforms have native alerts; the game never asks for one elsewhere.
    if (platformName_ == "iOS" || platformName_ == "Android") {
        // Shown from the loop: a message box blocks, and the caller must get its id first.
        alerts_.push_back({id, title, message, buttons});
    }
    return id;
}

std::vector<Event> SdlSystem::showPendingAlerts() {
    std::vector<Event> answers;
    while (!alerts_.empty()) {
        const PendingAlert alert = std::move(alerts_.front());
        alerts_.pop_front();
        const std::uint64_t shownAt = SDL_GetTicks64();
        const int pressed = runMessageBox(alert.title, alert.message, alert.buttons);
        // The box held the loop: what the child did meanwhile was meant for the box, not
        // for the game beneath it, and the time it was up is left out of the game's clock
        // so that no timer or movement catches up on it.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MULTIGESTURE);
        clock_.leaveOut(SDL_GetTicks64() - shownAt);
        Event answer;
        answer.kind = Event::Kind::AlertAnswer;
        answer.alertId = alert.id;
        answer.action = pressed >= 1 ? "clicked" : "cancelled";
        answer.buttonIndex = std::max(0, pressed);
        answers.push_back(std::move(answer));
    }
    return answers;
}

int SdlSystem::runMessageBox(const std::string& title, const std::string& message,
                             const std::vector<std::string>& labels) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        buttons.push_back({0, static_cast<int>(i) + 1, labels[i].c_str()});
    }
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 window_.window(),
                                 title.c_str(),
                                 message.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        warn(std::string("cannot show an alert: ") + SDL_GetError());
        return -1;
    }
    return pressed;
}

void SdlSystem::openAddress(const std::string& address) {
    if (!isOpenableAddress(address)) {
        warn("refused to open an address that is neither a web nor a store page");
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0) {
        warn(std::string("cannot open an address: ") + SDL_GetError());
    }
}

} // namespace tgp
