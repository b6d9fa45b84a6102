#include "platform/headless/HeadlessPlatform.hpp"
#include "services/Settings.hpp"
#include "shell/AssetError.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <functional>

namespace tgp {
namespace {

using nlohmann::json;

HeadlessPlatform platformWithPackage(const std::string& packageDir, const test::TempDir& docs) {
    return HeadlessPlatform(HeadlessOptions{packageDir, docs.path().string()});
}

TEST(SettingsTest, TheShippedSettingsAreComplete) {
    test::TempDir docs;
    const auto platform = platformWithPackage(TGP_SOURCE_DIR "/assets", docs);
    const Settings s = Settings::load(platform);

    EXPECT_EQ(s.analyticsKey.size(), 20u);
    EXPECT_EQ(s.ukBookAddresses.size(), 8u);
    EXPECT_EQ(s.usBookAddresses.size(), 5u);
    EXPECT_FALSE(s.androidPackageId.empty());
    EXPECT_TRUE(std::all_of(s.iosStoreId.begin(), s.iosStoreId.end(),
                            [](unsigned char c) { return std::isdigit(c); }));
    EXPECT_NE(s.iosStoreAddress.find("%s"), std::string::npos);
}

TEST(SettingsTest, AMissingFileIsAnAssetError) {
    test::TempDir package, docs;
    const auto platform = platformWithPackage(package.path().string(), docs);
    EXPECT_THROW(Settings::load(platform), AssetError);
}

TEST(SettingsTest, IncompleteOrMalformedSettingsAreAssetErrors) {
    const json good = json::parse(test::fileBytes(TGP_SOURCE_DIR "/assets/settings.json"));
    const std::vector<std::pair<std::string, std::function<void(json&)>>> faults = {
        {"no key", [](json& s) { s.erase("analyticsKey"); }},
        {"short key", [](json& s) { s["analyticsKey"] = "ABCDEFGHIJ123456789"; }},
        {"lower-case key", [](json& s) { s["analyticsKey"] = "abcdefghij1234567890"; }},
        {"no package id", [](json& s) { s.erase("androidPackageId"); }},
        {"package id with a slash", [](json& s) { s["androidPackageId"] = "com.a/b"; }},
        {"store id not numeric", [](json& s) { s["iosStoreId"] = "12ab"; }},
        {"store id a number", [](json& s) { s["iosStoreId"] = 123; }},
        {"store form without %s", [](json& s) { s["iosStoreAddress"] = "https://a.example/"; }},
        {"store form with %n", [](json& s) { s["iosStoreAddress"] = "https://a/%s%n"; }},
        {"seven UK books", [](json& s) { s["ukBookAddresses"].erase(0); }},
        {"plain http book", [](json& s) { s["usBookAddresses"][0] = "http://a.example/b"; }},
        {"book not a string", [](json& s) { s["usBookAddresses"][4] = 5; }},
        {"not an object", [](json& s) { s = json::array(); }},
    };
    for (const auto& [what, spoil] : faults) {
        SCOPED_TRACE(what);
        test::TempDir package, docs;
        json bad = good;
        spoil(bad);
        test::writeBytes(package.path() / "settings.json", bad.dump());
        const auto platform = platformWithPackage(package.path().string(), docs);
        EXPECT_THROW(Settings::load(platform), AssetError);
    }
}

} // namespace
} // namespace tgp
