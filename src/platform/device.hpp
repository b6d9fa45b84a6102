#pragma once
// What the game knows of the device it runs on.

#include <string>
#include <vector>

namespace tgp {

struct DeviceInfo {
    std::string model;     // e.g. "iPad", "iPhone10,3", "Desktop"
    int screenPixelsW = 0; // physical screen, as the device reports it
    int screenPixelsH = 0;
    std::string platformName;             // "iOS", "Android", "Linux", ...
    std::string localeCountry;            // "GB", "US", ... or empty when unknown
    std::vector<std::string> languages{}; // the reader's, most wanted first: "fr_FR", "en"
};

} // namespace tgp
