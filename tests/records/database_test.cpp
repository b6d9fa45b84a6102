/*
 * Checks the records store on real SQLite files: table layout, stored races, players, the racing
 * timer, deletion, and behaviour on files that cannot be used. The fixture gives each test an
 * empty file whose tables loadDB has created, and a derived fixture fills it with races chosen so
 * that a missing filter changes the result. Most checks go through the Database itself, while the
 * column check and the lock test open connections of their own. The failure tests run one shared
 * list of operations and expect empty results with a single line on stderr.
 */
#include "records/database.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <future>
#include <thread>
#include <tuple>

namespace tgp {

// Readable failure messages for rows.
void PrintTo(const UserDetail& u, std::ostream* os) {
    *os << "{" << u.id << ", " << u.user_name << ", " << u.image_name << ", " << u.status << "}";
}
// GoogleTest finds these printers by argument-dependent lookup, so they have to stand in the
// namespace of the row types and not in the unnamed one below.
void PrintTo(const GameRecord& r, std::ostream* os) {
    *os << "{" << r.id << ", " << r.user_name << ", " << r.score << ", " << r.level << ", "
        << r.ispassed << ", " << r.finalTime << ", " << r.cycle << ", " << r.round << ", " << r.type
        << ", " << r.roundTime << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets its own object and so its own folder, which is why ids can be expected to start
// at 1.
class DatabaseTest : public ::testing::Test {
  protected:
    // The folder is declared before the database, so it exists when the path is made and is
    // removed only after the database is gone.
    DatabaseTest() : db(dir.file("maths.sqlite")) { db.loadDB(); }

    // A won race as the race stores it: score 12, cycle 1.
    void win(const std::string& user, std::int64_t level, const std::string& type,
             std::int64_t round, std::int64_t roundTime) {
        // The round time is passed twice, as the total time and as the time of the round. A test
        // that has to tell the two apart calls saveGameRecords directly.
        db.saveGameRecords(user, 12, level, roundTime, 1, round, type, roundTime);
    }

    test::TempDir dir;
    Database db;
};

// Column name, declared type (upper-cased, as SQLite reports standard names), not-null and
// primary-key flags, in table order.
using Column = std::tuple<std::string, std::string, int, int>;
using Columns = std::vector<Column>;

// Reads the layout through a separate read-only connection, so the check cannot create or change
// anything. A table that does not exist gives no rows, hence an empty list that fails the
// comparison.
Columns tableInfo(const std::string& path, const std::string& table) {
    Columns columns;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "PRAGMA table_info(" + table + ")";
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        // Makes the comparison independent of case: varchar becomes VARCHAR, while CHARACTER(11)
        // stays as it is. The unsigned char matters because toupper is undefined for negative
        // values.
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // The row of table_info holds the name in column 1, the type in 2, the not-null flag in 3
        // and the primary-key position in 5. SQLite's text pointers last only until the next step,
        // so both texts are copied into strings.
        columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), type,
                             sqlite3_column_int(stmt, 3), sqlite3_column_int(stmt, 5));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return columns;
}

TEST_F(DatabaseTest, CreatesTheThreeTablesWithTheirExactColumns) {
    const std::string path = dir.file("maths.sqlite");
    EXPECT_EQ(tableInfo(path, "GameRecords"), (Columns{{"id", "INTEGER", 1, 1},
                                                       {"user_name", "VARCHAR", 0, 0},
                                                       {"score", "NUMBER", 0, 0},
                                                       {"level", "NUMBER", 0, 0},
                                                       {"ispassed", "BOOL", 0, 0},
                                                       {"finalTime", "TIME", 0, 0},
                                                       {"cycle", "INTEGER", 0, 0},
                                                       {"round", "INTEGER", 0, 0},
                                                       {"type", "TEXT", 0, 0},
                                                       {"roundTime", "TIME", 0, 0}}));
    EXPECT_EQ(tableInfo(path, "UserDetails"), (Columns{{"id", "INTEGER", 1, 1},
                                                       {"user_name", "CHARACTER(11)", 1, 0},
                                                       {"image_name", "BLOB", 0, 0},
                                                       {"status", "INTEGER", 1, 0}}));
    EXPECT_EQ(tableInfo(path, "GAMETIMER"), (Columns{{"id", "INTEGER", 1, 1},
                                                     {"user_name", "TEXT", 1, 0},
                                                     {"game_time", "TIME", 0, 0},
                                                     {"timeFlag", "NUMBER", 0, 0}}));
    // Reading a new file gives empty lists; a player without a timer row gives no time rather than
    // zero.
    EXPECT_THAT(db.getUsers(), IsEmpty());
    EXPECT_THAT(db.getUsersRecords(), IsEmpty());
    EXPECT_THAT(db.getGameTimer("Ann"), IsEmpty());
}

TEST_F(DatabaseTest, LoadingAgainKeepsEveryRow) {
    db.insertUser("Ann", "user_blue_slow_car");
    win("Ann", 7, "InOrder", 1, 52);
    db.setGameTimer("Ann", 30, 1);

    // A second Database opens the same file while the fixture's own still exists, as a restart of
    // the game would find it.
    Database(dir.file("maths.sqlite")).loadDB();

    ASSERT_EQ(db.getUsers().size(), 1u);
    EXPECT_EQ(db.getUsersRecords().size(), 1u);
    EXPECT_THAT(db.getGameTimer("Ann"), ElementsAre(30));
}

TEST_F(DatabaseTest, StoresAWonRaceWholeAndReadsRowsInInsertOrder) {
    // Total time 130 and round time 41 differ here, so exchanging the two columns would be
    // noticed.
    db.saveGameRecords("Ann", 12, 7, 130, 1, 2, "Random", 41);
    win("Bob", 3, "InOrder", 1, 60);

    const auto rows = db.getUsersRecords();
    ASSERT_EQ(rows.size(), 2u);
    // The 1 after level 7 is ispassed, which saveGameRecords takes no argument for: a stored race
    // counts as passed.
    EXPECT_EQ(rows[0], (GameRecord{1, "Ann", 12, 7, 1, 130, 1, 2, "Random", 41}));
    EXPECT_EQ(rows[1].user_name, "Bob");
    EXPECT_EQ(db.getLastUsersRecord(), rows[1]);
}

TEST_F(DatabaseTest, LastRecordOfAnEmptyTableIsNone) {
    EXPECT_EQ(db.getLastUsersRecord(), std::nullopt);
}

TEST_F(DatabaseTest, PlayersAreCreatedWithStatusOneAndUpdatedByName) {
    db.insertUser("Ann", "user_blue_slow_car");
    db.insertUser("Bob", "user_black_slow_car");
    // unlockUserLevel and updateUserTimeStatus write the same status column, and their arguments
    // come in opposite order. Ann's status ends at 9 and Bob's at 4.
    db.unlockUserLevel("Ann", 9);
    db.updateUserTimeStatus(4, "Bob");
    // An unknown name changes no row and creates none, as the two-row list below shows.
    db.unlockUserLevel("Nobody", 5);

    EXPECT_THAT(db.getUsers(), ElementsAre(UserDetail{1, "Ann", "user_blue_slow_car", 9},
                                           UserDetail{2, "Bob", "user_black_slow_car", 4}));
    EXPECT_EQ(db.getUserDetails("Bob"), (UserDetail{2, "Bob", "user_black_slow_car", 4}));
    EXPECT_EQ(db.getUserTimeStatus("Ann"), 9);
    EXPECT_EQ(db.getUserDetails("Nobody"), std::nullopt);
    EXPECT_EQ(db.getUserTimeStatus("Nobody"), std::nullopt);
}

TEST_F(DatabaseTest, ATakenNameIsRefusedSilentlyAndNamesAreCaseSensitive) {
    db.insertUser("Ann", "user_blue_slow_car");
    // The name is unique, so this insert leaves Ann's first picture in place. It uses up no id
    // either: "ann", a different name by case, gets 2.
    db.insertUser("Ann", "user_red_fast_car");
    db.insertUser("ann", "user_red_fast_car");

    EXPECT_THAT(db.getUsers(), ElementsAre(UserDetail{1, "Ann", "user_blue_slow_car", 1},
                                           UserDetail{2, "ann", "user_red_fast_car", 1}));
}

TEST_F(DatabaseTest, NamesWithQuotesAndSqlAreDataOnly) {
    // The quotes and the semicolon would end or extend a statement built by joining text. The last
    // name consists of LIKE and GLOB wildcards, which here have to match only themselves.
    const std::vector<std::string> names = {"O'Brien", "say \"hi\"",
                                            "x'); DROP TABLE GameRecords;--", "%_*"};
    for (const auto& name : names) {
        db.insertUser(name, "user_blue_slow_car");
        win(name, 1, "InOrder", 1, 50);
        db.setGameTimer(name, 10, 1);
    }
    // Ann is a bystander: after the loop has deleted each odd name, she has to be the one player
    // left.
    db.insertUser("Ann", "user_blue_slow_car");

    for (const auto& name : names) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(db.getUserDetails(name).has_value());
        EXPECT_EQ(db.getUserDetails(name)->user_name, name);
        // The win stored under this name is found again by exact match, and its round is 1.
        EXPECT_THAT(db.getUnlockedRundNummber(name, 1, "InOrder"), ElementsAre(1));
        EXPECT_THAT(db.getGameTimer(name), ElementsAre(10));
        db.deleteUserEntry(name);
        EXPECT_EQ(db.getUserDetails(name), std::nullopt);
    }
    EXPECT_THAT(db.getUsersRecords(), IsEmpty());
    ASSERT_EQ(db.getUsers().size(), 1u);
    EXPECT_EQ(db.getUsers()[0].user_name, "Ann");
}

// Rows of several players, levels, race types and rounds, so that every filter matters.
class RecordQueriesTest : public DatabaseTest {
  protected:
    // The wins at Random, at level 8 and by Bob took 9, 30 and 20, all faster than Ann's best of
    // 40 at level 7 InOrder. A query that forgets the type, level or player therefore puts a wrong
    // time first.
    RecordQueriesTest() {
        win("Ann", 7, "InOrder", 1, 52);
        win("Ann", 7, "InOrder", 2, 40);
        win("Ann", 7, "InOrder", 3, 47);
        win("Ann", 7, "InOrder", 3, 100);
        win("Ann", 7, "Random", 1, 9);
        win("Ann", 8, "InOrder", 3, 30);
        win("Bob", 7, "InOrder", 3, 20);
    }
};

TEST_F(RecordQueriesTest, BestTimeCountsEveryRoundAndSortsNumerically) {
    // Sorted as numbers, 100 comes last; sorted as text it would stand before 40. The wins were
    // stored as 52, 40, 47, 100, so insert order would fail too.
    EXPECT_THAT(db.getBestRoundTime("Ann", 7, "InOrder"), ElementsAre(40, 47, 52, 100));
    EXPECT_THAT(db.getBestRoundTime("Ann", 9, "InOrder"), IsEmpty());
}

TEST_F(RecordQueriesTest, RoundsWonComeInRoundOrder) {
    // Round 3 is stored before round 2, so the expected 1, 2, 3 can only come from sorting.
    win("Ann", 7, "Random", 3, 45);
    win("Ann", 7, "Random", 2, 45);
    // Round 3 appears twice because it was won twice; the list holds one entry for each win, not
    // each distinct round.
    EXPECT_THAT(db.getUnlockedRundNummber("Ann", 7, "InOrder"), ElementsAre(1, 2, 3, 3));
    EXPECT_THAT(db.getUnlockedRundNummber("Ann", 7, "Random"), ElementsAre(1, 2, 3));
    EXPECT_THAT(db.getUnlockedRundNummber("Ann", 7, "Missing"), IsEmpty());
}

TEST_F(RecordQueriesTest, RoundFilteredQueriesMatchPlayerLevelTypeAndRound) {
    // getGameScoreFromRecords, getGameTypeLockStatus, getRoundNumRepaid, getGameTimeFromRecords
    struct Case {
        std::string user;
        std::int64_t level;
        std::string type;
        std::int64_t round;
        std::size_t rows;
    };
    // The last number is how many wins fit all four filters. Ann has two at level 7 InOrder round
    // 3, and none at Random round 2.
    const std::vector<Case> cases = {
        {"Ann", 7, "InOrder", 3, 2}, {"Ann", 7, "InOrder", 1, 1}, {"Ann", 7, "Random", 2, 0},
        {"Ann", 8, "InOrder", 3, 1}, {"Bob", 7, "InOrder", 3, 1}, {"Cat", 7, "InOrder", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + " " + std::to_string(c.level) + " " + c.type + " " +
                     std::to_string(c.round));
        // Scores and times take the round before the type, while the other two queries take the
        // type before the round.
        const auto scores = db.getGameScoreFromRecords(c.user, c.level, c.round, c.type);
        // Each win scores 12, so two matching rows give {12, 12} and no match gives an empty list.
        EXPECT_EQ(scores, std::vector<std::int64_t>(c.rows, 12));
        EXPECT_EQ(db.getGameTypeLockStatus(c.user, c.level, c.type, c.round), scores);
        // This query returns the round itself once for each win, so round 3 with two wins gives
        // {3, 3}.
        EXPECT_EQ(db.getRoundNumRepaid(c.user, c.level, c.type, c.round),
                  std::vector<std::int64_t>(c.rows, c.round));
        EXPECT_EQ(db.getGameTimeFromRecords(c.user, c.level, c.round, c.type).size(), c.rows);
    }
    EXPECT_THAT(db.getGameTimeFromRecords("Ann", 7, 3, "InOrder"), ElementsAre(47, 100));
}

TEST_F(RecordQueriesTest, TrophiesAreTheRoundThreeRecords) {
    // The arguments are player, round, type and level. Both of Ann's round 3 wins count, not just
    // the faster one.
    const auto mine = db.getTrophyStatus("Ann", 3, "InOrder", 7);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].roundTime, 47);
    EXPECT_EQ(mine[1].roundTime, 100);
    // Ann's only Random win at level 7 is in round 1, so there is no trophy.
    EXPECT_THAT(db.getTrophyStatus("Ann", 3, "Random", 7), IsEmpty());
    // Ann did win round 2, in 40, yet asking for round 2 gives nothing: only round 3 earns a
    // trophy.
    EXPECT_THAT(db.getTrophyStatus("Ann", 2, "InOrder", 7), IsEmpty());

    // Without a player the level is not used as a filter: level 7 is passed, but Ann's win at
    // level 8 is listed as well. Her Random win is still missing because it was in round 1.
    const auto everyone = db.getTrophyStatus(std::nullopt, 3, "InOrder", 7);
    std::vector<std::string> owners;
    for (const auto& r : everyone) {
        owners.push_back(r.user_name + std::to_string(r.level));
    }
    EXPECT_THAT(owners, ElementsAre("Ann7", "Ann7", "Ann8", "Bob7"));
    EXPECT_EQ(db.getUserFortrophy(), everyone);
}

TEST_F(RecordQueriesTest, RecordsOfAPlayerAtALevel) {
    // Four InOrder wins and one Random win: the race type is not a filter here.
    EXPECT_EQ(db.getUserGameRecords("Ann", 7).size(), 5u);
    EXPECT_EQ(db.getFullRecordsOfUser("Ann", 7), db.getUserGameRecords("Ann", 7));
    // One level for each of Ann's six wins, repeats included; Bob's win is left out.
    EXPECT_THAT(db.getSavegameLevel("Ann"), ElementsAre(7, 7, 7, 7, 7, 8));
}

TEST_F(DatabaseTest, RacingTimeAccumulatesAndKeepsItsFlag) {
    db.setGameTimer("Ann", 30, 1);
    // Time is added to what is stored, 30 + 45 = 75, and leaving out the flag does not disturb it.
    db.setGameTimer("Ann", 45);
    EXPECT_THAT(db.getGameTimer("Ann"), ElementsAre(75));
    EXPECT_THAT(db.getCurrentUserTotalTime("Ann"), ElementsAre(75));
    EXPECT_THAT(db.getTenMinutesTimeOver("Ann"), ElementsAre(1));

    // A first call without a flag creates the row with flag 1.
    db.setGameTimer("Bob", 5);
    EXPECT_THAT(db.getTenMinutesTimeOver("Bob"), ElementsAre(1));
    db.setGameTimer("Cat", 5, 0);
    // The flag counts only when the row is created. Cat's stays 0 although 1 is passed now, while
    // the time still grows to 10. Changing it later takes setTenMinutesTimeOver.
    db.setGameTimer("Cat", 5, 1);
    EXPECT_THAT(db.getTenMinutesTimeOver("Cat"), ElementsAre(0));
    EXPECT_THAT(db.getGameTimer("Cat"), ElementsAre(10));
}

TEST_F(DatabaseTest, TenMinuteFlagAndResetTouchOnlyExistingRows) {
    // Setting the flag only updates a row that exists, so Ann still has none afterwards.
    db.setTenMinutesTimeOver("Ann", 1);
    EXPECT_THAT(db.getTenMinutesTimeOver("Ann"), IsEmpty());

    db.setGameTimer("Ann", 600, 1);
    db.setTenMinutesTimeOver("Ann", 0);
    EXPECT_THAT(db.getTenMinutesTimeOver("Ann"), ElementsAre(0));

    // A reset removes the row instead of setting its time to zero, so the next call starts afresh
    // at 20 and not at 620.
    db.resetGameTimer("Ann");
    EXPECT_THAT(db.getGameTimer("Ann"), IsEmpty());
    db.setGameTimer("Ann", 20, 1);
    EXPECT_THAT(db.getGameTimer("Ann"), ElementsAre(20));
    // Despite its name this call removes the timer row, just as the reset does.
    db.deleteBestTimePreviousUser("Ann");
    EXPECT_THAT(db.getGameTimer("Ann"), IsEmpty());
}

TEST_F(DatabaseTest, DeletingAPlayerLeavesEveryOtherPlayersRows) {
    // Both players get the same rows in all three tables, so anything missing from Bob's
    // afterwards was deleted by mistake.
    for (const std::string name : {"Ann", "Bob"}) {
        db.insertUser(name, "user_blue_slow_car");
        win(name, 7, "InOrder", 1, 50);
        win(name, 7, "InOrder", 3, 45);
        db.setGameTimer(name, 95, 1);
    }

    EXPECT_THAT(db.deleteUserEntry("Ann"), IsEmpty());

    ASSERT_EQ(db.getUsers().size(), 1u);
    EXPECT_EQ(db.getUsers()[0].user_name, "Bob");
    EXPECT_EQ(db.getUsersRecords().size(), 2u);
    for (const auto& r : db.getUsersRecords()) {
        EXPECT_EQ(r.user_name, "Bob");
    }
    EXPECT_THAT(db.getGameTimer("Ann"), IsEmpty());
    EXPECT_THAT(db.getGameTimer("Bob"), ElementsAre(95));
}

// Every operation, so a bad file is shown to be harmless to each.
void runEveryOperation(const Database& db) {
    // Writes run first and have to fail without throwing. The reads use EXPECT so that one wrong
    // answer does not hide the others, and they come after closeDB, so closing must not change
    // their empty results. A query added to Database belongs here as well.
    db.loadDB();
    db.insertUser("Ann", "user_blue_slow_car");
    db.unlockUserLevel("Ann", 3);
    db.saveGameRecords("Ann", 12, 3, 40, 1, 3, "InOrder", 40);
    db.setGameTimer("Ann", 30, 1);
    db.setTenMinutesTimeOver("Ann", 1);
    db.updateUserTimeStatus(2, "Ann");
    db.resetGameTimer("Ann");
    db.deleteBestTimePreviousUser("Ann");
    db.deleteUserEntry("Ann");
    db.closeDB();
    EXPECT_THAT(db.getUsers(), IsEmpty());
    EXPECT_EQ(db.getUserDetails("Ann"), std::nullopt);
    EXPECT_THAT(db.getUsersRecords(), IsEmpty());
    EXPECT_EQ(db.getLastUsersRecord(), std::nullopt);
    EXPECT_THAT(db.getUnlockedRundNummber("Ann", 3, "InOrder"), IsEmpty());
    EXPECT_THAT(db.getGameScoreFromRecords("Ann", 3, 3, "InOrder"), IsEmpty());
    EXPECT_THAT(db.getGameTypeLockStatus("Ann", 3, "InOrder", 3), IsEmpty());
    EXPECT_THAT(db.getTrophyStatus("Ann", 3, "InOrder", 3), IsEmpty());
    EXPECT_THAT(db.getTrophyStatus(std::nullopt, 3, "InOrder", 3), IsEmpty());
    EXPECT_THAT(db.getBestRoundTime("Ann", 3, "InOrder"), IsEmpty());
    EXPECT_THAT(db.getRoundNumRepaid("Ann", 3, "InOrder", 3), IsEmpty());
    EXPECT_THAT(db.getGameTimer("Ann"), IsEmpty());
    EXPECT_THAT(db.getCurrentUserTotalTime("Ann"), IsEmpty());
    EXPECT_THAT(db.getTenMinutesTimeOver("Ann"), IsEmpty());
    EXPECT_EQ(db.getUserTimeStatus("Ann"), std::nullopt);
    EXPECT_THAT(db.getSavegameLevel("Ann"), IsEmpty());
    EXPECT_THAT(db.getUserGameRecords("Ann", 3), IsEmpty());
    EXPECT_THAT(db.getFullRecordsOfUser("Ann", 3), IsEmpty());
    EXPECT_THAT(db.getGameTimeFromRecords("Ann", 3, 3, "InOrder"), IsEmpty());
    EXPECT_THAT(db.getUserFortrophy(), IsEmpty());
}

// A report is counted by its newline, so one message ending in a newline counts as 1.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DatabaseFailureTest, ACorruptFileGivesNothingIsLeftUntouchedAndIsReportedOnce) {
    test::TempDir dir;
    const std::string path = dir.file("maths.sqlite");
    std::string garbage;
    // Fills at least 8192 bytes with text. It does not start with the header SQLite requires, so
    // the file is taken for something other than a database.
    for (int i = 0; garbage.size() < 8192; ++i) {
        garbage += "not a database " + std::to_string(i) + "\n";
    }
    test::writeBytes(path, garbage);

    Database db(path);
    ::testing::internal::CaptureStderr();
    // The capture began after construction, so the one reported line has to come from these
    // operations. Each of them meets the bad file, but only the first may speak.
    runEveryOperation(db);
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();

    // Comparing the bytes proves that no operation replaced the file with a fresh database.
    EXPECT_EQ(test::fileBytes(path), garbage);
    EXPECT_EQ(lineCount(diagnostics), 1) << diagnostics;
    EXPECT_THAT(diagnostics, ::testing::HasSubstr(path));
}

TEST(DatabaseFailureTest, AFileThatCannotBeOpenedGivesNothing) {
    test::TempDir dir;
    // SQLite can create a missing file but not a missing folder, so opening fails here even with
    // permission to create.
    const Database db(dir.file("missing-folder/maths.sqlite"));
    ::testing::internal::CaptureStderr();
    runEveryOperation(db);
    EXPECT_EQ(lineCount(::testing::internal::GetCapturedStderr()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing-folder"));
}

TEST_F(DatabaseTest, AWriteWaitsForAnotherConnectionsBriefLock) {
    const std::string path = dir.file("maths.sqlite");
    // Lets the test thread go on only once the other connection holds its lock; otherwise the
    // insert could slip in first and prove nothing.
    std::promise<void> locked;
    std::thread holder([&] {
        sqlite3* other = nullptr;
        sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        locked.set_value();
        // For these 150 ms the insert below meets a locked file. It succeeds only if it waits
        // instead of giving up at the first busy answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    locked.get_future().wait();

    db.insertUser("Ann", "user_blue_slow_car");
    db.setGameTimer("Ann", 30, 1);
    // The thread uses local variables by reference, so it has to end before they do, and
    // destroying a thread that was not joined would terminate the program.
    holder.join();

    EXPECT_EQ(db.getUsers().size(), 1u);
    EXPECT_THAT(db.getGameTimer("Ann"), ElementsAre(30));
}

} // namespace
} // namespace tgp
