#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/loadsave.hpp"
#include "support/TempDir.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace tgp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class LoadSaveTest : public ::testing::Test {
  protected:
    LoadSaveTest()
        : platform(HeadlessOptions{package.path().string(), documents.path().string()}) {}

    test::TempDir package;
    test::TempDir documents;
    HeadlessPlatform platform;
};

TEST_F(LoadSaveTest, SavesAndLoadsInEachWritableDirectory) {
    const json table = {{"user", "Ann"}, {"image", "user_black_slow_car"}};
    const std::vector<std::pair<std::optional<BaseDir>, std::string>> cases = {
        {std::nullopt, platform.documentsDir()},
        {BaseDir::Documents, platform.documentsDir()},
        {BaseDir::Caches, platform.cachesDir()},
        {BaseDir::Temporary, platform.tempDir()},
    };
    int n = 0;
    for (const auto& [dir, where] : cases) {
        SCOPED_TRACE(where);
        const std::string name = "table" + std::to_string(++n) + ".json";
        ASSERT_TRUE(saveTable(platform, table, name, dir));
        EXPECT_TRUE(fs::is_regular_file(fs::path(where) / name));
        EXPECT_EQ(loadTable(platform, name, dir), table);
    }
}

TEST_F(LoadSaveTest, TheReadOnlyPackageIsRefusedWithItsMessage) {
    try {
        saveTable(platform, json::object(), "changeUserLayout.json", BaseDir::Resource);
        FAIL() << "saving to the package was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Attempted to save a table to an invalid location");
    }
    try {
        loadTable(platform, "changeUserLayout.json", BaseDir::Resource);
        FAIL() << "loading from the package was accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Attempted to load a table from an invalid location");
    }
    EXPECT_TRUE(fs::is_empty(package.path()));
}

TEST_F(LoadSaveTest, NothingForAFileNeverWrittenOrDamaged) {
    EXPECT_EQ(loadTable(platform, "changeUserLayout.json"), std::nullopt);
    test::writeBytes(documents.path() / "changeUserLayout.json", "{\"user\": \"An");
    EXPECT_EQ(loadTable(platform, "changeUserLayout.json"), std::nullopt);
}

TEST_F(LoadSaveTest, SavingAgainReplacesTheWholeTable) {
    saveTable(platform, {{"user", "Ann"}, {"image", "user_blue_slow_car"}},
              "changeUserLayout.json");
    ASSERT_TRUE(saveTable(platform, json::object(), "changeUserLayout.json"));

    const auto loaded = loadTable(platform, "changeUserLayout.json");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, json::object());
    EXPECT_FALSE(loaded->contains("user"));
}

TEST_F(LoadSaveTest, AFileThatCannotBeWrittenGivesFalseAndKeepsWhatWasThere) {
    fs::create_directory(documents.path() / "changeUserLayout.json");
    EXPECT_FALSE(saveTable(platform, {{"user", "Ann"}}, "changeUserLayout.json"));
    EXPECT_TRUE(fs::is_directory(documents.path() / "changeUserLayout.json"));
}

} // namespace
} // namespace tgp
