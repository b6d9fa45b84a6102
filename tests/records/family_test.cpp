// A family's records carried between devices: saved whole to one file, merged by player
// name with nothing of either side lost, and refused when the file is not such records.

#include "records/answerLog.hpp"
#include "records/backups.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace tgp {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

// Rows from here differ in player, que2 and time alone, so que2 is enough to tell one player's
// answers apart in the tests.
AnswerRow answer(const std::string& player, std::int64_t que2, const std::string& at) {
    AnswerRow r;
    r.user_name = player;
    r.que1 = 7;
    r.que2 = que2;
    r.type = "InOrder";
    r.level = 7;
    r.round = 1;
    r.firstTap = true;
    r.ms = 2100;
    r.answeredAt = at;
    return r;
}

// Joins name and car, as in "Amy:user_blue_slow_car", so that a test can see whose car was kept
// when both sides have the player.
std::vector<std::string> names(const Database& db) {
    std::vector<std::string> out;
    for (const auto& u : db.getUsers()) {
        out.push_back(u.user_name + ":" + u.image_name);
    }
    return out;
}

// Lists the CREATE statements sorted by name, which makes two files comparable whatever order
// their tables were made in. The indexes SQLite makes for UNIQUE columns have a NULL sql; they are
// filtered out because the callback builds a string from the value.
std::vector<std::string> schema(const std::string& path) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(
        db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name",
        [](void* into, int, char** values, char**) {
            static_cast<std::vector<std::string>*>(into)->push_back(values[0]);
            // Anything but 0 would make sqlite3_exec stop after this row.
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

class FamilyRecords : public ::testing::Test {
  protected:
    FamilyRecords() {
        // The tablet started as a copy of home's records, then each was played on.
        here.loadDB();
        here.insertUser("Amy", "user_blue_slow_car");
        here.insertUser("Ben", "user_green_fast_car");
        here.saveGameRecords("Amy", 12, 1, 52, 1, 1, "InOrder", 52);
        here.setGameTimer("Amy", 100, 1);
        // The AnswerLog is a temporary, gone at the end of the statement, so the saved answer has
        // to live on with the Database.
        AnswerLog(here).saveAnswer(answer("Amy", 3, "2026-12-01T10:00:00+00:00"));
        // The tablet object was already built on this path, before the body ran. Copying throws if
        // the target exists, so building a Database must not create its file, and tablet must not
        // be used before this line.
        fs::copy_file(dir.file("here.sqlite"), dir.file("tablet.sqlite"));

        here.saveGameRecords("Amy", 12, 1, 40, 1, 2, "InOrder", 40);
        here.insertUser("Dora", "user_black_slow_car");
        tablet.insertUser("Dora", "user_red_slow_car");
        tablet.insertUser("Cara", "user_pink_fast_car");
        tablet.saveGameRecords("Amy", 12, 1, 47, 1, 3, "InOrder", 47);
        tablet.saveGameRecords("Amy", 12, 1, 47, 1, 3, "InOrder", 47); // won again, same time
        tablet.saveGameRecords("Cara", 12, 2, 61, 1, 1, "InOrder", 61);
        // The time is added to what is there: the copy brought 100, so the tablet now has 300 for
        // Amy while home stays at 100.
        tablet.setGameTimer("Amy", 200, 1);
        tablet.setTenMinutesTimeOver("Amy", 0);
        tablet.setGameTimer("Cara", 30, 1);
        AnswerLog(tablet).saveAnswer(answer("Amy", 4, "2026-12-02T10:00:00+00:00"));
        AnswerLog(tablet).saveAnswer(answer("Cara", 5, "2026-12-02T11:00:00+00:00"));
        // EXPECT rather than ASSERT, since ASSERT returns from the function with a value-less
        // return that a constructor does not allow.
        EXPECT_TRUE(tablet.saveAllRecords(dir.file("family.sqlite"), error)) << error;
    }

    test::TempDir dir;
    // Both databases take their paths from dir, so dir has to be declared before them.
    Database here{dir.file("here.sqlite")};
    Database tablet{dir.file("tablet.sqlite")};
    std::string error;
};

TEST_F(FamilyRecords, MergingKeepsEverythingOfBothSidesOnce) {
    const Merged merged = here.mergeRecords(dir.file("family.sqlite"));
    ASSERT_TRUE(merged.merged) << merged.error;
    // Cara is the one new player, as Dora is on both sides. The three races are Amy's two of 47
    // and Cara's one; Amy's race of 52 came with the copy and is already here. The two answers are
    // Amy's with 4 and Cara's with 5.
    EXPECT_EQ(merged.players, 1);
    EXPECT_EQ(merged.races, 3);
    EXPECT_EQ(merged.answers, 2);

    // Dora, made on both, keeps her car here; Cara comes with hers.
    EXPECT_THAT(names(here), ElementsAre("Amy:user_blue_slow_car", "Ben:user_green_fast_car",
                                         "Dora:user_black_slow_car", "Cara:user_pink_fast_car"));
    // Round 1 is the shared race, round 2 was won at home and round 3 twice on the tablet. Two
    // equal races in one file are two wins, so both must arrive and neither may be dropped as a
    // repeat.
    EXPECT_THAT(here.getUnlockedRundNummber("Amy", 1, "InOrder"), ElementsAre(1, 2, 3, 3));
    EXPECT_THAT(here.getBestRoundTime("Amy", 1, "InOrder"), ElementsAre(40, 47, 47, 52));
    EXPECT_EQ(here.getTrophyStatus("Amy", 3, "InOrder", 1).size(), 2u);
    EXPECT_THAT(here.getUnlockedRundNummber("Cara", 2, "InOrder"), ElementsAre(1));
    // The longer racing time, with its notice already shown.
    EXPECT_THAT(here.getGameTimer("Amy"), ElementsAre(300));
    // Times are not summed: home's 100 and the tablet's 300 give 300, not 400, because the
    // tablet's figure already contains the shared 100.
    EXPECT_THAT(here.getTenMinutesTimeOver("Amy"), ElementsAre(0));
    EXPECT_THAT(here.getGameTimer("Cara"), ElementsAre(30));
    EXPECT_THAT(here.getGameTimer("Ben"), ElementsAre());
    std::vector<std::int64_t> amysFacts;
    for (const AnswerRow& r : AnswerLog(here).answersOf("Amy")) {
        amysFacts.push_back(r.que2);
    }
    EXPECT_THAT(amysFacts, UnorderedElementsAre(3, 4));

    // The same file again brings nothing new.
    const Merged again = here.mergeRecords(dir.file("family.sqlite"));
    ASSERT_TRUE(again.merged) << again.error;
    // Both of Amy's equal races must now find their match here, one for one, or a repeated merge
    // would add them again.
    EXPECT_EQ(again.players + again.races + again.answers, 0);
    EXPECT_EQ(here.getUsersRecords().size(), 5u);
}

TEST_F(FamilyRecords, TheSavedFileIsPlainRecordsTheRestoreTakes) {
    const std::string saved = dir.file("family.sqlite");
    EXPECT_EQ(recordsFileProblem(saved), "");
    EXPECT_EQ(schema(saved), schema(dir.file("tablet.sqlite")));
    EXPECT_THAT(schema(saved), testing::Contains(HasSubstr(
                                   "CREATE TABLE UserDetails (id integer primary key autoincrement "
                                   "not null, user_name CHARACTER(11) UNIQUE NOT NULL, image_name "
                                   "blob, status integer not null)")));
    // A restore replaces where a merge combines: Dora now has the tablet's red car, while the
    // merge above left her the black one.
    ASSERT_TRUE(restoreRecords(dir.file("here.sqlite"), saved, error)) << error;
    EXPECT_THAT(names(Database(dir.file("here.sqlite"))),
                ElementsAre("Amy:user_blue_slow_car", "Ben:user_green_fast_car",
                            "Dora:user_red_slow_car", "Cara:user_pink_fast_car"));
}

TEST_F(FamilyRecords, AFileThatIsNotSuchRecordsIsRefusedAndNothingChanges) {
    const std::string garbage = dir.file("garbage.sqlite");
    test::writeBytes(garbage, std::string(8192, 'g'));
    const std::string aView = dir.file("view.sqlite");
    {
        sqlite3* db = nullptr;
        sqlite3_open(aView.c_str(), &db);
        // The view has the four columns of a real player table, so it can be told from one only by
        // its kind.
        sqlite3_exec(db,
                     "CREATE TABLE P (id, user_name, image_name, status); CREATE VIEW "
                     "UserDetails AS SELECT * FROM P",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const struct {
        std::string file, says;
    } cases[] = {
        {dir.file("missing.sqlite"), "missing.sqlite cannot be opened"},
        {garbage, "garbage.sqlite is damaged"},
        {aView, "view.sqlite is not the game's records: UserDetails is a view"},
        {dir.path().string(), "is not a regular file"},
    };
    // Taken once before the loop, so that a change made by an earlier case would also show in the
    // later ones.
    const std::string before = test::fileBytes(dir.file("here.sqlite"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Merged merged = here.mergeRecords(c.file);
        EXPECT_FALSE(merged.merged);
        EXPECT_THAT(merged.error, HasSubstr(c.says));
        EXPECT_EQ(test::fileBytes(dir.file("here.sqlite")), before);
    }
}

} // namespace
} // namespace tgp
