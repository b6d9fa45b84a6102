#include "services/Settings.hpp"

#include "platform/Folders.hpp"
#include "platform/files.hpp"
#include "shell/AssetError.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tgp {

namespace {

using Check = bool (*)(const std::string&);

bool isAnalyticsKey(const std::string& s) {
    return s.size() == 20 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
               return std::isupper(c) || std::isdigit(c);
           });
}

bool isPackageId(const std::string& s) {
    return !s.empty() && s.front() != '.' && s.back() != '.' && s.find('.') != std::string::npos &&
           s.find("..") == std::string::npos &&
           std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_'; });
}

bool isDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Only secure web pages are handed to the device's browser.
bool isWebAddress(const std::string& s) {
    constexpr std::string_view scheme = "https://";
    return s.size() > scheme.size() && s.starts_with(scheme) &&
           std::none_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// The store id is put in at the one "%s"; any other '%' would be a malformed form.
bool isStoreAddressForm(const std::string& s) {
    return isWebAddress(s) && s.find("%s") != std::string::npos &&
           std::count(s.begin(), s.end(), '%') == 1;
}

[[noreturn]] void incomplete(const std::string& key) {
    throw AssetError("settings.json: \"" + key + "\" is missing or malformed");
}

std::string text(const nlohmann::json& settings, const std::string& key, Check valid) {
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_string() ||
        !valid(found->get_ref<const std::string&>())) {
        incomplete(key);
    }
    return found->get<std::string>();
}

std::vector<std::string> addresses(const nlohmann::json& settings, const std::string& key,
                                   std::size_t count) {
    const auto found = settings.find(key);
    if (found == settings.end() || !found->is_array() || found->size() != count) {
        incomplete(key);
    }
    std::vector<std::string> list;
    for (const auto& address : *found) {
        if (!address.is_string() || !isWebAddress(address.get_ref<const std::string&>())) {
            incomplete(key);
        }
        list.push_back(address.get<std::string>());
    }
    return list;
}

} // namespace

Settings Settings::load(const Folders& folders) {
    const std::string path = folders.packageDir() + "/settings.json";
    const auto content = readWholeFile(path);
    if (!content) {
        throw AssetError("missing " + path);
    }
    const auto settings = nlohmann::json::parse(*content, nullptr, false);
    if (!settings.is_object()) {
        throw AssetError(path + " is not a JSON object");
    }
    Settings s;
    s.analyticsKey = text(settings, "analyticsKey", isAnalyticsKey);
    s.androidPackageId = text(settings, "androidPackageId", isPackageId);
    s.iosStoreId = text(settings, "iosStoreId", isDigits);
    s.iosStoreAddress = text(settings, "iosStoreAddress", isStoreAddressForm);
    s.ukBookAddresses = addresses(settings, "ukBookAddresses", 8);
    s.usBookAddresses = addresses(settings, "usBookAddresses", 5);
    return s;
}

} // namespace tgp
