#include "parents/parentscorner.hpp"
#include "platform/files.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/HoldGate.hpp"
#include "shell/language.hpp"
#include "shell/sound.hpp"
#include "support/AnswerHistory.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace tgp {
void registerScreens(SceneManager& scenes, GameContext& game);

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out.push_back(line);
    }
    return out;
}

// Mia (with two weeks of races) and Sam, Sam chosen last and so current on home.
class ParentsCornerTest : public ::testing::Test {
  protected:
    explicit ParentsCornerTest(bool players = true)
        : game({.screens = registerScreens, .start = false}) {
        const Database& db = game.gameContext().db;
        db.loadDB();
        if (players) {
            db.insertUser("Mia", "user_pink_medium_car");
            db.insertUser("Sam", "user_green_fast_car");
            test::raceHistory(db, "Mia", game.platform().unixSeconds());
        }
        game.start();
        game.settle();
    }

    void openHelp() {
        game.tapKey("home", "orvane_logo_button_default");
        game.settle();
        ASSERT_EQ(game.overlay(), "helpoverlay");
    }
    // Holds the parents' door for ms, then lifts the finger.
    void holdDoor(std::uint64_t ms) {
        const Rect r = game.keyRect("helpoverlay", "parents_button_default");
        game.press(r.x + r.w / 2, r.y + r.h / 2);
        game.advance(ms);
        game.release(r.x + r.w / 2, r.y + r.h / 2);
        game.settle();
    }
    void openCorner() {
        openHelp();
        holdDoor(holdGateMs);
        ASSERT_EQ(game.overlay(), "parentscorner");
    }
    ParentsCorner& corner() {
        return dynamic_cast<ParentsCorner&>(*game.scenes().currentOverlay());
    }
    std::string cell(int a, int b) {
        const auto* p = dynamic_cast<const Picture*>(
            game.find("cell_" + std::to_string(a) + "_" + std::to_string(b)));
        return p ? p->path() : "";
    }

    test::TestGame game;
};

TEST_F(ParentsCornerTest, TheDoorOpensOnlyForTheWholeHold) {
    const struct {
        std::uint64_t ms;
        bool opens;
    } holds[] = {{200, false}, {1490, false}, {1550, true}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.ms);
        openHelp();
        EXPECT_EQ(game.find("parents_button_over"), nullptr);
        const Rect r = game.keyRect("helpoverlay", "parents_button_default");
        game.press(r.x + r.w / 2, r.y + r.h / 2);
        EXPECT_NE(game.find("parents_button_over"), nullptr) << "pressed look";
        game.advance(hold.ms);
        game.release(r.x + r.w / 2, r.y + r.h / 2);
        game.settle();
        EXPECT_EQ(game.overlay(), hold.opens ? "parentscorner" : "helpoverlay");
        if (hold.opens) {
            EXPECT_EQ(game.find("parents_button_over"), nullptr);
        }
        game.scenes().hideOverlay();
        game.settle();
    }
}

TEST_F(ParentsCornerTest, StartsOnHomesPlayerAndSwitchingChildrenChangesNobodysTurn) {
    openCorner();
    EXPECT_EQ(corner().child(), "Sam");
    EXPECT_EQ(cell(2, 3), "parentscorner/cell_not_seen.png");
    EXPECT_TRUE(game.showsText("No races yet."));
    EXPECT_TRUE(game.showsText("No racing on these days."));

    game.tapKey("parentscorner", "right_arrow_button_default");
    EXPECT_EQ(corner().child(), "Mia");
    EXPECT_TRUE(game.showsText("Mia"));
    EXPECT_EQ(cell(2, 3), "parentscorner/cell_known.png");
    EXPECT_EQ(cell(3, 7), "parentscorner/cell_slow.png");
    EXPECT_EQ(cell(7, 7), "parentscorner/cell_learning.png");
    EXPECT_EQ(cell(12, 12), "parentscorner/cell_not_seen.png");
    EXPECT_TRUE(game.showsText("7 \xC3\x97 6 = 42")) << "the hardest fact, with its answer";
    EXPECT_NE(game.find("medal_2_gold"), nullptr);
    EXPECT_NE(game.find("medal_5_gold_unheld"), nullptr);
    EXPECT_NE(game.find("medal_3_bronze"), nullptr);
    EXPECT_NE(game.find("bar_" + isoLocalTime(game.platform().unixSeconds()).substr(0, 10)),
              nullptr)
        << "today's racing on the chart";

    game.tapKey("parentscorner", "left_arrow_button_default");
    EXPECT_EQ(corner().child(), "Sam");
    game.tapKey("parentscorner", "left_arrow_button_default"); // wraps round
    EXPECT_EQ(corner().child(), "Mia");

    game.tapKey("parentscorner", "close_button_default");
    game.settle();
    EXPECT_EQ(game.overlay(), "helpoverlay");
    game.tapKey("helpoverlay", "close_button_default");
    game.settle();
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(game.showsText("Sam")) << "home keeps its player";
    EXPECT_FALSE(game.showsText("Mia"));
}

// However long a day, its number stands inside the chart, below the chart's title, which
// says what the minutes are.
TEST_F(ParentsCornerTest, TheTallestBarsNumberStaysBelowTheChartsTitle) {
    const std::int64_t now = game.platform().unixSeconds();
    const std::string today = isoLocalTime(now).substr(0, 10);
    std::int64_t shown = 0;
    for (const std::int64_t minutes : {2, 5, 12, 45}) {
        SCOPED_TRACE(minutes);
        AnswerLog(game.gameContext().db)
            .saveAnswer({.user_name = "Sam",
                         .que1 = 3,
                         .que2 = 4,
                         .type = "InOrder",
                         .level = 3,
                         .round = 1,
                         .firstTap = true,
                         .ms = (minutes - shown) * 60'000,
                         .answeredAt = isoLocalTime(now - 60)});
        shown = minutes;
        openCorner();
        const DisplayObject* title = game.find("minutes_title_txt");
        const DisplayObject* number = game.find("minutes_" + today);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(game.showsText(std::to_string(minutes)));
        EXPECT_GE(number->screenRect().y, title->screenRect().y + title->screenRect().h);
        EXPECT_TRUE(game.showsText("Minutes spent answering each day, last 14 days"));
        game.tapKey("parentscorner", "close_button_default");
        game.settle();
        game.tapKey("helpoverlay", "close_button_default");
        game.settle();
    }
}

TEST_F(ParentsCornerTest, SavesBothFilesInTheExportsFolderAndShowsWhere) {
    openCorner();
    game.tapKey("parentscorner", "right_arrow_button_default");
    game.tapKey("parentscorner", "export_button_default");

    const std::string folder = game.platform().documentsDir() + "/exports";
    const std::string day = isoLocalTime(game.platform().unixSeconds()).substr(0, 10);
    const std::string answers = folder + "/Mia-answers-" + day + ".csv";
    const std::string facts = folder + "/Mia-facts-" + day + ".csv";
    EXPECT_TRUE(game.showsText("Saved " + answers + "\nand " + facts));
    EXPECT_LE(game.find("export_txt")->height(), game.keyRect("parentscorner", "export_txt").h)
        << "two long paths fit under the buttons";
    EXPECT_EQ(game.platform().offered, (std::vector<std::vector<std::string>>{{answers, facts}}))
        << "both files are handed to the device to take away";

    const auto answerLines = lines(readWholeFile(answers).value_or(""));
    const auto rows = AnswerLog(game.gameContext().db).answersOf("Mia");
    ASSERT_EQ(answerLines.size(), rows.size() + 1);
    EXPECT_EQ(answerLines[0],
              "\xEF\xBB\xBFplayer,answered_at,table,multiplier,answer,hidden,race_type,level,"
              "round,right_first_tap,wrong_taps,ms,skipped");
    EXPECT_EQ(answerLines[1], "Mia," + rows[0].answeredAt + ",2,1,2,,In Order,2,3,yes,0," +
                                  std::to_string(rows[0].ms) + ",no");

    const auto factLines = lines(readWholeFile(facts).value_or(""));
    ASSERT_EQ(factLines.size(), 145u) << "a header and every fact of the grid";
    EXPECT_EQ(factLines[0],
              "\xEF\xBB\xBFplayer,table,multiplier,answer,tries,right_first_tap,median_ms,mastery");
    EXPECT_THAT(factLines, ::testing::Contains(HasSubstr("Mia,7,7,49,6,0,5600,learning")));
    EXPECT_THAT(factLines, ::testing::Contains("Mia,12,12,144,0,0,,not seen yet"));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), ".csv") << "no temporary file is left";
    }
}

TEST_F(ParentsCornerTest, OffersNothingWhenTheFilesCannotBeSaved) {
    const std::string folder = game.platform().documentsDir() + "/exports";
    ASSERT_TRUE(writeFileAtomically(folder, "a file where the folder would go"));
    openCorner();
    game.tapKey("parentscorner", "export_button_default");
    EXPECT_TRUE(game.showsText("Could not save in " + folder));
    EXPECT_TRUE(game.platform().offered.empty());
}

// Records of another device: Mia there too, and Zoe only there.
std::string otherDevicesRecords(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const Database other(folder + "/tablet.sqlite");
    other.loadDB();
    other.insertUser("Mia", "user_pink_medium_car");
    other.insertUser("Zoe", "user_blue_slow_car");
    other.saveGameRecords("Zoe", 12, 3, 44, 1, 1, "InOrder", 44);
    std::string error;
    const std::string saved = folder + "/family-records-2026-12-01.sqlite";
    EXPECT_TRUE(other.saveAllRecords(saved, error)) << error;
    std::filesystem::remove(folder + "/tablet.sqlite");
    return saved;
}

TEST_F(ParentsCornerTest, SavesEveryPlayersRecordsToOneFileTheDeviceOffers) {
    openCorner();
    game.tapKey("parentscorner", "save_all_button_default");
    const std::string day = isoLocalTime(game.platform().unixSeconds()).substr(0, 10);
    const std::string saved =
        game.platform().documentsDir() + "/exports/family-records-" + day + ".sqlite";
    EXPECT_TRUE(game.showsText("Saved every player's records in " + saved +
                               ". Load them on another device from its parents' corner."));
    EXPECT_EQ(game.platform().offered, (std::vector<std::vector<std::string>>{{saved}}));
    const Database copy(saved);
    EXPECT_EQ(copy.getUsers(), game.gameContext().db.getUsers());
    EXPECT_EQ(copy.getUsersRecords(), game.gameContext().db.getUsersRecords());
    EXPECT_EQ(AnswerLog(copy).answersOf("Mia"), AnswerLog(game.gameContext().db).answersOf("Mia"));
}

TEST_F(ParentsCornerTest, LoadsTheNewestFileOfImportsOnADeviceWithoutAPicker) {
    openCorner();
    const std::string imports = game.platform().documentsDir() + "/imports";
    game.tapKey("parentscorner", "load_all_button_default");
    EXPECT_TRUE(game.showsText("To load records saved on another device, put the file in " +
                               imports + " and tap Load all."));

    otherDevicesRecords(imports);
    game.tapKey("parentscorner", "load_all_button_default");
    EXPECT_TRUE(game.showsText("Loaded family-records-2026-12-01.sqlite: 1 new player, 1 won "
                               "race and 0 answers added."));
    EXPECT_EQ(game.gameContext().db.getUsers().size(), 3u);
    EXPECT_EQ(corner().child(), "Sam") << "the child on show stays";
    corner().step(1);
    EXPECT_EQ(corner().child(), "Zoe");

    test::writeBytes(imports + "/notes.sqlite", "not records at all, but newer");
    game.tapKey("parentscorner", "load_all_button_default");
    EXPECT_TRUE(game.showsText("Nothing was loaded: notes.sqlite is damaged: file is not a "
                               "database."));
}

TEST_F(ParentsCornerTest, LoadsWhatTheDevicesPickerGives) {
    game.platform().hasFilePicker = true;
    openCorner();
    game.tapKey("parentscorner", "load_all_button_default");
    ASSERT_EQ(game.platform().picks.size(), 1u);
    game.platform().answerAlert(game.platform().picks[0].id, 0); // the picker dismissed
    game.settle();
    EXPECT_EQ(game.gameContext().db.getUsers().size(), 2u);

    game.tapKey("parentscorner", "load_all_button_default");
    ASSERT_EQ(game.platform().picks.size(), 2u);
    const auto& pick = game.platform().picks[1];
    std::filesystem::copy_file(otherDevicesRecords(game.dataDir().file("elsewhere")), pick.into);
    game.platform().answerAlert(pick.id, 1);
    game.settle();
    EXPECT_EQ(game.gameContext().db.getUsers().size(), 3u);
    EXPECT_TRUE(game.showsText("Loaded the file chosen: 1 new player, 1 won race and 0 answers "
                               "added."));
    EXPECT_FALSE(std::filesystem::exists(pick.into)) << "the picked copy is not kept";
}

class NoPlayersCornerTest : public ParentsCornerTest {
  protected:
    NoPlayersCornerTest() : ParentsCornerTest(false) {}
};

TEST_F(NoPlayersCornerTest, SaysSoAndOffersNothingToSave) {
    openCorner();
    EXPECT_EQ(corner().child(), "");
    EXPECT_TRUE(game.showsText("No players yet"));
    EXPECT_FALSE(game.find("export_button_default")->visible());
    EXPECT_FALSE(game.find("left_arrow_button_default")->visible());
    corner().exportChild();
    EXPECT_FALSE(std::filesystem::exists(game.platform().documentsDir() + "/exports"));
    EXPECT_TRUE(game.platform().offered.empty());
}

} // namespace
} // namespace tgp

namespace tgp {
namespace {

// The corner's language button goes round the device's language and then each the game
// speaks; the choice is kept in the data folder and the corner speaks it at once.
TEST_F(ParentsCornerTest, TheLanguageButtonChoosesTheGamesLanguageAndKeepsIt) {
    openCorner();
    const std::string file = game.platform().documentsDir() + "/language.json";
    EXPECT_TRUE(game.showsText("Language: as the device (English)"));
    game.tapKey("parentscorner", "language_button"); // English, chosen
    EXPECT_TRUE(game.showsText("Language: English"));
    game.tapKey("parentscorner", "language_button");
    EXPECT_EQ(game.ctx().words.language(), "fr");
    EXPECT_THAT(readWholeFile(file).value_or(""), HasSubstr("\"fr\""));
    EXPECT_TRUE(game.showsText("Coin des parents"));
    EXPECT_TRUE(game.showsText("Langue\xC2\xA0: Fran\xC3\xA7"
                               "ais"));
    EXPECT_EQ(corner().child(), "Sam") << "the child on show stays";
    const auto exportPicture = [&] {
        return dynamic_cast<ImageButton&>(*game.find("export_button_default"))
            .normalPicture()
            ->source();
    };
    EXPECT_THAT(exportPicture(), StartsWith("locale/fr/parentscorner/export_button_default"))
        << "its picture with words in French";

    game.tapKey("parentscorner", "close_button_default");
    game.settle();
    EXPECT_TRUE(game.showsText("Comment jouer")) << "the help pages are built in French";
    holdDoor(holdGateMs);
    for (std::size_t i = 2; i < gameLanguages().size(); ++i) {
        game.tapKey("parentscorner", "language_button");
    }
    EXPECT_EQ(game.ctx().words.language(), "zh_CN");
    EXPECT_TRUE(game.showsText("\xE5\xAE\xB6\xE9\x95\xBF\xE8\xA7\x92")); // 家长角
    game.tapKey("parentscorner", "language_button");
    EXPECT_EQ(game.ctx().words.language(), "en") << "back to the device's";
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(game.showsText("Parents' corner"));
    EXPECT_THAT(exportPicture(), StartsWith("parentscorner/export_button_default"));
}

// A browser fetches a language's pictures once it is chosen: when they come, the corner
// shows them where it stands, with the child it showed and the scene beneath it.
TEST_F(ParentsCornerTest, PicturesOfALanguageThatCameLateAreShownWhereTheCornerStands) {
    openCorner();
    game.tapKey("parentscorner", "language_button"); // English, chosen
    game.tapKey("parentscorner", "language_button");
    ASSERT_EQ(game.ctx().words.language(), "fr");
    const DisplayObject* before = game.find("export_button_default");
    game.game().languagePicturesArrived();
    game.settle();
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "parentscorner");
    EXPECT_EQ(corner().child(), "Sam");
    const auto* button = dynamic_cast<ImageButton*>(game.find("export_button_default"));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button, before) << "the button made again with the pictures that came";
    EXPECT_THAT(button->normalPicture()->source(),
                StartsWith("locale/fr/parentscorner/export_button_default"));
    EXPECT_TRUE(game.ctx().sound.tunePlaying());
}

// The scene beneath the corner speaks the new language at once, not only once left, and
// home's tune plays on through the change.
TEST_F(ParentsCornerTest, TheSceneBeneathTheCornerChangesLanguageWithIt) {
    openCorner();
    ASSERT_TRUE(game.showsText("Change"));
    ASSERT_TRUE(game.ctx().sound.tunePlaying());
    game.tapKey("parentscorner", "language_button"); // English, chosen
    game.tapKey("parentscorner", "language_button");
    game.settle();
    ASSERT_EQ(game.ctx().words.language(), "fr");
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "parentscorner");
    EXPECT_TRUE(game.showsText("Changer"));
    EXPECT_FALSE(game.showsText("Change"));
    EXPECT_TRUE(game.showsText("Sam")) << "the child on home stays";
    EXPECT_TRUE(game.ctx().sound.tunePlaying());

    // Once the corner and the help pages have gone, the new home is the one that answers.
    game.tapKey("parentscorner", "close_button_default");
    game.settle();
    game.tapKey("helpoverlay", "close_button_default");
    game.settle();
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(game.showsText("Changer"));
    game.tapKey("home", "change_user_button_default");
    game.settle();
    EXPECT_EQ(game.overlay(), "changeuser") << "home answers taps once the corner has gone";
}

} // namespace
} // namespace tgp
