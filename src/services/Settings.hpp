#pragma once
// The game's settings, read from settings.json in the package.

#include <string>
#include <vector>

namespace tgp {

class Folders;

struct Settings {
    std::string analyticsKey;                 // 20 upper-case letters and digits
    std::string androidPackageId;             // e.g. "com.example.tables"
    std::string iosStoreId;                   // numeric
    std::string iosStoreAddress;              // a form with "%s" for the store id
    std::vector<std::string> ukBookAddresses; // 8
    std::vector<std::string> usBookAddresses; // 5

    // Raises AssetError when the file is missing or incomplete.
    static Settings load(const Folders& folders);
};

} // namespace tgp
