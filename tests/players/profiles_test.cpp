#include "platform/headless/HeadlessPlatform.hpp"
#include "players/profiles.hpp"
#include "players/register.hpp"
#include "shell/loadsave.hpp"
#include "support/TempDir.hpp"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace tgp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Register, CarsComeSlowMediumFastInColourOrder) {
    const auto& cars = carNames();
    EXPECT_EQ(cars[0], "user_black_slow_car");
    EXPECT_EQ(cars[1], "user_blue_slow_car");
    EXPECT_EQ(cars[10], "user_yellow_slow_car");
    EXPECT_EQ(cars[11], "user_black_medium_car");
    EXPECT_EQ(cars[32], "user_yellow_fast_car");
    EXPECT_EQ(carPicturePath(cars[0]), "home/user_black_slow_car.png");
}

TEST(Register, ANameThatIsNotOneOfTheCarsIsThePlaceholdersCar) {
    for (const std::string& name :
         {std::string(), std::string("../../x"), std::string("user_blue_slow_car/../../x"),
          std::string("/etc/passwd"), std::string("USER_BLACK_SLOW_CAR"),
          std::string("user_black_slow_car "), std::string(5000, 'c'),
          std::string("user_black_slow_car\0x", 21)}) {
        EXPECT_EQ(carPicturePath(name), "home/user_blue_slow_car.png") << name.substr(0, 40);
    }
}

TEST(Register, NameIsCutToNineBytesOfWholeLetters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Ann", "Ann"},
        {"Alexandra", "Alexandra"},                  // exactly 9 stays whole
        {"Alexandrina", "Alexandri"},                // 11 is cut to 9
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", // five 2-byte letters: 10 bytes
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},        // the fifth would be split
        {"abcdefgh\xE2\x82\xAC", "abcdefgh"},        // a 3-byte sign across the limit
        {"ab\xF0\x9F\x9A\x97\xF0\x9F\x9A\x97", "ab\xF0\x9F\x9A\x97"}, // 4-byte cars
        {"abcde\xF0\x9F\x9A\x97", "abcde\xF0\x9F\x9A\x97"},           // 9 bytes, whole
        {"नेहा", "ने"},   // न+े, ह+ा: the vowel sign stays with its consonant
        {"दीपा", "दी"}, // 12 bytes, two letters of six
        {"लक्ष्मी", "ल"}, // क्ष्मी is one conjunct: all of it or none
        {"अक्षय", "अ"},  // क्ष joined by the virama
        {"Zoe\u0301e\u0301e\u0301", "Zoe\u0301e\u0301"},          // a letter and its accent
        {"Ann\U0001F468\u200D\U0001F469\u200D\U0001F467", "Ann"}, // a family of one
        {"ab\U0001F1EC\U0001F1E7\U0001F1EB\U0001F1F7", "ab"},     // flags are pairs
        {"a\U0001F1EC\U0001F1E7b", "a\U0001F1EC\U0001F1E7"},      // a flag of 8 bytes
        {"abcd\U0001F44B\U0001F3FD", "abcd"},                     // a wave and its skin
        {"a\U0001F44B\U0001F3FD", "a\U0001F44B\U0001F3FD"},       // 9 bytes, whole
        {"\u05E0\u05B9\u05E2\u05B7\u05DE\u05D4", "\u05E0\u05B9\u05E2\u05B7"}, // pointed
        {"سَلمى", "سَلم"},                      // Arabic with a vowel mark
        {"한국어사람", "한국어"},             // Hangul syllables are whole already
        {"abcdefgh\r\n", "abcdefgh"},         // CR LF is one
        {"abcdefgh\xFF\xFE", "abcdefgh\xFF"}, // bytes that are no text
    };
    for (const auto& [typed, kept] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(cutName(typed), kept);
        EXPECT_LE(cutName(typed).size(), maxNameBytes);
    }
}

class ProfilesTest : public ::testing::Test {
  protected:
    ProfilesTest()
        : platform(HeadlessOptions{package.path().string(), documents.path().string()}),
          db(documents.file("maths.sqlite")) {
        db.loadDB();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& u : db.getUsers()) {
            out.push_back(u.user_name);
        }
        return out;
    }
    void add(const std::string& name, const std::string& car = "user_black_slow_car") {
        SavedData(db, platform, name, car, std::nullopt);
    }
    void race(const std::string& name, std::int64_t seconds) { db.setGameTimer(name, seconds); }
    bool hasRacingTime(const std::string& name) const { return !db.getGameTimer(name).empty(); }
    CurrentPlayer resolve(const HomeVisit& visit) const {
        return resolveCurrentUser(db, placeholderCurrentPlayer(), visit,
                                  loadRememberedPlayer(platform));
    }

    test::TempDir package;
    test::TempDir documents;
    HeadlessPlatform platform;
    Database db;
};

TEST_F(ProfilesTest, AddingStoresAndRemembersAndAnEmptyNameDoesNothing) {
    EXPECT_EQ(SavedData(db, platform, "", "user_cyan_fast_car", std::nullopt), std::nullopt);
    EXPECT_THAT(names(), IsEmpty());
    EXPECT_EQ(loadRememberedPlayer(platform).user, std::nullopt);

    EXPECT_EQ(SavedData(db, platform, "Ann", "user_cyan_fast_car", std::nullopt),
              (PlayerChoice{"Ann", "user_cyan_fast_car"}));
    const auto ann = db.getUserDetails("Ann");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->image_name, "user_cyan_fast_car");
    EXPECT_EQ(ann->status, 1);
    const RememberedPlayer remembered = loadRememberedPlayer(platform);
    EXPECT_EQ(remembered.user, "Ann");
    EXPECT_EQ(remembered.image, "user_cyan_fast_car");
}

TEST_F(ProfilesTest, AddingATakenNameKeepsOneRowAndItsCarButHandsOnTheNewCar) {
    add("Ann", "user_black_slow_car");
    add("Ben");
    EXPECT_EQ(SavedData(db, platform, "Ann", "user_pink_fast_car", std::nullopt),
              (PlayerChoice{"Ann", "user_pink_fast_car"}));
    EXPECT_THAT(names(), ElementsAre("Ann", "Ben"));
    EXPECT_EQ(db.getUserDetails("Ann")->image_name, "user_black_slow_car");
    EXPECT_EQ(loadRememberedPlayer(platform).image, "user_pink_fast_car");
}

TEST_F(ProfilesTest, AddingFromTheChangeOverlayResetsThePreviousPlayersRacingTime) {
    add("Ann");
    race("Ann", 300);
    race("Ben", 200);
    SavedData(db, platform, "Cat", "user_lime_slow_car", std::string("Ann"));
    EXPECT_FALSE(hasRacingTime("Ann"));
    EXPECT_TRUE(hasRacingTime("Ben"));
}

TEST_F(ProfilesTest, NamesWithQuotesArePlayersLikeAnyOther) {
    for (const std::string name : {"O'Neil", "\"Zed\"", "a'); DROP", "Ann; --"}) {
        SCOPED_TRACE(name);
        add(name);
        race(name, 30);
        PlayerList list(db);
        while (list.shown().name != name && list.userSelection(+1)) {
        }
        EXPECT_EQ(list.shown().name, name);
        confirmChangeUser(db, platform, list.shown(), std::nullopt, std::nullopt);
        EXPECT_EQ(loadRememberedPlayer(platform).user, name);
        EXPECT_FALSE(hasRacingTime(name));
        EXPECT_FALSE(onDelete(db, platform, name));
        EXPECT_THAT(names(), IsEmpty());
    }
}

TEST_F(ProfilesTest, PlayerListStepsWithoutWrapping) {
    PlayerList empty(db);
    EXPECT_EQ(empty.shown(), (PlayerChoice{"User Name", "user_blue_slow_car"}));
    EXPECT_FALSE(empty.userSelection(+1));

    add("Ann", "user_black_slow_car");
    add("Ben", "user_white_fast_car");
    PlayerList list(db);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.shown().name, "Ann");
    EXPECT_FALSE(list.userSelection(-1));
    EXPECT_TRUE(list.userSelection(+1));
    EXPECT_EQ(list.shown(), (PlayerChoice{"Ben", "user_white_fast_car"}));
    EXPECT_FALSE(list.userSelection(+1));
    EXPECT_EQ(list.position(), 2);
    EXPECT_TRUE(list.userSelection(-1));
    EXPECT_EQ(list.shown().name, "Ann");
}

TEST_F(ProfilesTest, ChoosingAPlayerResetsOnlyThePlayerWhoStepsDown) {
    struct Case {
        const char* what;
        std::optional<std::string> openedFor, kept;
        std::string chosen;
        std::vector<std::string> reset;
    };
    const std::vector<Case> cases = {
        {"the current player again", "Ann", std::nullopt, "Ann", {}},
        {"another player", "Ann", std::nullopt, "Ben", {"Ann"}},
        {"the kept player again", std::nullopt, "Ben", "Ben", {}},
        {"other than the kept one", std::nullopt, "Ben", "Ann", {"Ben"}},
        {"after a deletion", std::nullopt, std::nullopt, "Ben", {"Ben"}},
    };
    add("Ann");
    add("Ben", "user_orange_medium_car");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        race("Ann", 120);
        race("Ben", 240);
        const PlayerChoice chosen{c.chosen, db.getUserDetails(c.chosen)->image_name};
        confirmChangeUser(db, platform, chosen, c.openedFor, c.kept);
        for (const std::string name : {"Ann", "Ben"}) {
            const bool wasReset = std::find(c.reset.begin(), c.reset.end(), name) != c.reset.end();
            EXPECT_EQ(hasRacingTime(name), !wasReset) << name;
        }
        EXPECT_EQ(loadRememberedPlayer(platform).user, c.chosen);
        EXPECT_EQ(loadRememberedPlayer(platform).image, chosen.image);
    }
}

TEST_F(ProfilesTest, DeletingRemovesThePlayerAndTheLastOneClearsTheFile) {
    add("Ann");
    add("Ben");
    db.saveGameRecords("Ann", 12, 7, 40, 1, 3, "InOrder", 40);
    race("Ann", 100);
    EXPECT_TRUE(onDelete(db, platform, "Ann"));
    EXPECT_THAT(names(), ElementsAre("Ben"));
    EXPECT_THAT(db.getUserGameRecords("Ann", 7), IsEmpty());
    EXPECT_FALSE(hasRacingTime("Ann"));
    EXPECT_EQ(loadRememberedPlayer(platform).user, "Ben"); // untouched while players remain

    EXPECT_FALSE(onDelete(db, platform, "Ben"));
    const auto file = loadTable(platform, rememberedPlayerFile);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, nlohmann::json::object());
}

// Adding a name is choosing that player: only the player who stops being current
// starts their racing time again.
TEST_F(ProfilesTest, AddingResetsOnlyThePlayerWhoStopsBeingCurrent) {
    struct Case {
        const char* typed;
        bool annKeepsTime, benKeepsTime;
    };
    for (const Case& c :
         {Case{"Ann", true, true}, Case{"Ben", false, true}, Case{"Cal", false, true}}) {
        SCOPED_TRACE(c.typed);
        add("Ann");
        add("Ben");
        race("Ann", 605);
        race("Ben", 30);
        ASSERT_TRUE(SavedData(db, platform, c.typed, "user_lime_fast_car", "Ann"));
        EXPECT_EQ(hasRacingTime("Ann"), c.annKeepsTime);
        EXPECT_EQ(hasRacingTime("Ben"), c.benKeepsTime);
        for (const auto& name : names()) {
            db.deleteUserEntry(name);
        }
    }
}

TEST_F(ProfilesTest, AtStartUpTheRememberedPlayerOrTheLastAddedOrThePlaceholder) {
    EXPECT_EQ(resolve({}), (CurrentPlayer{"User Name", "home/user_blue_slow_car.png"}));
    add("A", "user_black_slow_car");
    add("B", "user_blue_fast_car");
    add("C", "user_green_medium_car");
    std::filesystem::remove(documents.path() / rememberedPlayerFile);
    EXPECT_EQ(resolve({}), (CurrentPlayer{"C", "home/user_green_medium_car.png"}));
    // A restart after a run that ended with A: A again.
    saveRememberedPlayer(platform, PlayerChoice{"A", "user_pink_fast_car"});
    EXPECT_EQ(resolve({}), (CurrentPlayer{"A", "home/user_pink_fast_car.png"}));
    // A file with no image: the player's stored car.
    test::writeBytes(documents.path() / rememberedPlayerFile, R"({"user": "B"})");
    EXPECT_EQ(resolve({}), (CurrentPlayer{"B", "home/user_blue_fast_car.png"}));
}

TEST_F(ProfilesTest, CurrentPlayerFromTheVisitKeepsTheCarShownWhenNoneComes) {
    add("Ann", "user_black_slow_car");
    const CurrentPlayer before{"Ann", "home/user_pink_fast_car.png"};
    EXPECT_EQ(resolveCurrentUser(db, before, {"Ann", std::nullopt}, {}), before);
    EXPECT_EQ(resolveCurrentUser(db, before, {"Ann", "user_lime_slow_car"}, {}),
              (CurrentPlayer{"Ann", "home/user_lime_slow_car.png"}));
}

// The player on show stays across visits that bring nobody, whatever the file says; the
// file speaks only when the player on show is gone, and never for a deleted player.
TEST_F(ProfilesTest, VisitsWithoutAPlayerKeepThePlayerOnShow) {
    add("Ann", "user_black_slow_car");
    add("Ben", "user_white_slow_car");
    add("Cat", "user_cyan_slow_car");
    const RememberedPlayer ann{"Ann", "user_black_slow_car"};
    const CurrentPlayer cat{"Cat", "home/user_cyan_slow_car.png"};
    EXPECT_EQ(resolveCurrentUser(db, cat, {}, ann), cat);
    EXPECT_EQ(resolveCurrentUser(db, cat, {"Ben", std::nullopt}, ann).name, "Ben");

    EXPECT_TRUE(onDelete(db, platform, "Cat"));
    EXPECT_EQ(resolveCurrentUser(db, cat, {}, ann),
              (CurrentPlayer{"Ann", "home/user_black_slow_car.png"}));
    EXPECT_TRUE(onDelete(db, platform, "Ann"));
    EXPECT_EQ(resolveCurrentUser(db, cat, {}, ann),
              (CurrentPlayer{"Ben", "home/user_white_slow_car.png"}));
}

TEST_F(ProfilesTest, TheFileFollowsTheCurrentPlayer) {
    add("Ann", "user_black_slow_car");
    add("Ben", "user_white_slow_car");
    const auto file = [&] { return *loadTable(platform, rememberedPlayerFile); };
    rememberCurrentPlayer(db, platform, "Ann", loadRememberedPlayer(platform));
    EXPECT_EQ(file(), (nlohmann::json{{"user", "Ann"}, {"image", "user_black_slow_car"}}));
    // The car chosen when a name was added again stays as it was remembered.
    saveRememberedPlayer(platform, PlayerChoice{"Ann", "user_lime_fast_car"});
    rememberCurrentPlayer(db, platform, "Ann", loadRememberedPlayer(platform));
    EXPECT_EQ(file()["image"], "user_lime_fast_car");
    // Nobody to show (records that cannot be read): the file keeps its player.
    rememberCurrentPlayer(db, platform, "User Name", loadRememberedPlayer(platform));
    EXPECT_EQ(file()["user"], "Ann");
    // A file that names nobody is left as it is; a missing one is written.
    for (const std::string bytes : {"{\"user\": ", "{}"}) {
        test::writeBytes(documents.path() / rememberedPlayerFile, bytes);
        rememberCurrentPlayer(db, platform, "Ben", loadRememberedPlayer(platform));
        EXPECT_EQ(test::fileBytes(documents.path() / rememberedPlayerFile), bytes);
    }
    std::filesystem::remove(documents.path() / rememberedPlayerFile);
    rememberCurrentPlayer(db, platform, "Ben", loadRememberedPlayer(platform));
    EXPECT_EQ(file()["user"], "Ben");
}

TEST_F(ProfilesTest, RememberedFileThatIsMissingOrOddRemembersNobody) {
    EXPECT_EQ(loadRememberedPlayer(platform).user, std::nullopt);
    for (const std::string bytes : {"not json", "[1, 2]", "{\"user\": 5}", "{}"}) {
        SCOPED_TRACE(bytes);
        test::writeBytes(documents.path() / rememberedPlayerFile, bytes);
        EXPECT_EQ(loadRememberedPlayer(platform).user, std::nullopt);
    }
}

} // namespace
} // namespace tgp
