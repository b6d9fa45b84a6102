// A game started on a damaged records file with a good dated copy kept offers the copy on
// screen, over home, on every platform; the line on home names the copy either way.

#include "game/Game.hpp"
#include "records/database.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace tgp::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Two players stored and copied on their first day, then the file found empty.
void emptiedWithACopy(const TempDir& data) {
    const std::string path = data.file("maths.sqlite");
    {
        const Database db(path, [] { return std::string("2026-12-01"); });
        db.loadDB();
        db.insertUser("Amy", "user_blue_slow_car");
        db.insertUser("Ben", "user_green_fast_car");
    }
    Database(path, [] { return std::string("2026-12-01"); }).loadDB();
    writeBytes(path, "");
}

bool homeLineNamesTheCopy(TestGame& game) {
    for (const std::string& text : game.texts()) {
        if (text.find("maths-2026-12-01.sqlite") != std::string::npos) {
            return true;
        }
    }
    return false;
}

const DeviceInfo devices[] = {
    {"Desktop", 1140, 640, "Linux", "GB"},
    {"iPad", 1024, 768, "iOS", "GB"},
};

TEST(BackupOffer, TheCopyIsOfferedOverHomeAndPutInPlaceWhenChosen) {
    for (const DeviceInfo& device : devices) {
        SCOPED_TRACE(device.model);
        TestGame game({.screens = registerScreens, .device = device, .start = false});
        emptiedWithACopy(game.dataDir());
        game.start();
        ASSERT_TRUE(game.settle());
        EXPECT_EQ(game.scene(), "home");
        ASSERT_EQ(game.overlay(), "backupoffer");
        EXPECT_TRUE(game.showsText("The records file is damaged"));
        EXPECT_THAT(game.texts(), Contains(HasSubstr("Start again from the copy of 2026-12-01?")));
        EXPECT_TRUE(game.platform().alerts.empty()) << "asked in the game's own look";

        game.tapKey("backupoffer", "green_button_default");
        ASSERT_TRUE(game.settle());
        EXPECT_EQ(game.overlay(), "");
        EXPECT_EQ(game.gameContext().db.problem(), "");
        EXPECT_EQ(game.gameContext().db.getUsers().size(), 2u);
        EXPECT_TRUE(
            std::filesystem::exists(game.dataDir().file("maths.sqlite.damaged-" + localDate())));
    }
}

TEST(BackupOffer, NotNowKeepsTheDamagedFileAndHomeNamesTheCopy) {
    TestGame game({.screens = registerScreens, .start = false});
    emptiedWithACopy(game.dataDir());
    game.start();
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "backupoffer");
    game.tapKey("backupoffer", "purple_button_default");
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(homeLineNamesTheCopy(game));
    EXPECT_EQ(std::filesystem::file_size(game.dataDir().file("maths.sqlite")), 0u);
}

TEST(BackupOffer, AWholeFileOrOneWithNoCopyIsNotOffered) {
    TestGame game({.screens = registerScreens, .start = false});
    writeBytes(game.dataDir().file("maths.sqlite"), std::string(8192, 'g'));
    game.start();
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "");
    EXPECT_THAT(game.texts(), Contains(HasSubstr("damaged")));
}

} // namespace
} // namespace tgp::test
