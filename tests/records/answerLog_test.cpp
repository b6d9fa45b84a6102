/*
 * Follows an answer from the tap to the database. An answer is first held in memory, then written
 * to a side file beside the records, and at last moved into the AnswerLog table, while answersOf
 * reads it back at whichever stage it is. A stopped run is played by opening a second Database on
 * the same path, and stored rows are counted over a separate SQLite connection, so that waiting
 * rows are not taken for stored ones. Triggers, and a directory in the side file's place, make
 * writes fail on purpose.
 */
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"
#include "support/TimeZone.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace tgp {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Works on its own connection, beside the Database under test, and creates the file when it is
// missing. ASSERT_EQ needs a function returning void, and a failure ends this helper but not the
// test that called it.
void exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_close(db);
}

// Counts what is committed in the file, leaving out rows that answersOf would also show while they
// wait. When the table is missing, prepare leaves stmt null, step does not return SQLITE_ROW and
// the result is -1, which cannot be taken for an empty table.
std::int64_t tableRows(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM AnswerLog", -1, &stmt, nullptr);
    const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// The level follows que1, and fields not named here keep their defaults. The time is fixed, so two
// calls with the same arguments give equal rows.
AnswerRow answer(const std::string& user, std::int64_t que1, std::int64_t que2) {
    return {.user_name = user,
            .que1 = que1,
            .que2 = que2,
            .type = "InOrder",
            .level = que1,
            .round = 1,
            .firstTap = true,
            .ms = 1200,
            .answeredAt = "2026-12-20T17:05:00+00:00"};
}

class AnswerLogTest : public ::testing::Test {
  protected:
    // The log is built before loadDB has made the tables, so its constructor must not need them.
    AnswerLogTest() : db(dir.file("maths.sqlite")), log(db) { db.loadDB(); }
    // Members are built in this order and destroyed in reverse. The path of db lies in dir and log
    // is built on db, so dir has to come first and log last.
    test::TempDir dir;
    Database db;
    AnswerLog log;
};

TEST_F(AnswerLogTest, KeepsEveryFieldAndReadsOnePlayersRowsInAnswerOrder) {
    // Sets fields that answer() leaves at their defaults, such as missing, wrongTaps and skipped,
    // so that a column lost on the way to the table or back shows up in the comparison.
    AnswerRow skipped{.user_name = "Ann",
                      .que1 = 7,
                      .que2 = 8,
                      .missing = HiddenFactor::Multiplier,
                      .type = "Missing",
                      .level = 16,
                      .round = 3,
                      .firstTap = false,
                      .wrongTaps = 2,
                      .ms = 4300,
                      .skipped = true,
                      .answeredAt = "2026-12-24T09:30:00+01:00"};
    log.saveAnswer(answer("Ann", 3, 4));
    log.saveAnswer(answer("Bob", 5, 5));
    log.saveAnswer(skipped);
    log.storeAnswers();

    const auto rows = log.answersOf("Ann");
    ASSERT_EQ(rows.size(), 2u);
    AnswerRow first = answer("Ann", 3, 4);
    // Both players' rows are numbered in one sequence: Ann's first answer gets 1, Bob's gets 2 and
    // Ann's second gets 3.
    first.id = 1;
    skipped.id = 3;
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1], skipped);
    EXPECT_THAT(log.answersOf("Nobody"), IsEmpty());
}

TEST_F(AnswerLogTest, DeletingAPlayerTakesItsAnswersAndNoOneElses) {
    for (const std::string name : {"Ann", "Bob"}) {
        db.insertUser(name, "user_blue_slow_car");
        log.saveAnswer(answer(name, 2, 3));
        log.saveAnswer(answer(name, 2, 4));
    }
    // Nothing has called storeAnswers yet, so the deletion has to cover answers that still wait.
    db.deleteUserEntry("Ann");
    EXPECT_THAT(log.answersOf("Ann"), IsEmpty());
    EXPECT_EQ(log.answersOf("Bob").size(), 2u);
}

TEST_F(AnswerLogTest, APlayerIsDeletedWholeOrNotAtAll) {
    db.insertUser("Ann", "user_blue_slow_car");
    db.saveGameRecords("Ann", 12, 2, 40, 1, 1, "InOrder", 40);
    log.saveAnswer(answer("Ann", 2, 3));
    // The answers' deletion is refused: the three deletions before it must not stay.
    exec(dir.file("maths.sqlite"), "CREATE TRIGGER keep BEFORE DELETE ON AnswerLog "
                                   "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    ::testing::internal::CaptureStderr();
    // The trigger fires for rows of AnswerLog, so it can refuse the deletion only if Ann's waiting
    // answer is in the table by then. The refusal must undo the deletions before it, hence one
    // player, one race and one answer below.
    db.deleteUserEntry("Ann");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(db.getUsers().size(), 1u);
    EXPECT_EQ(db.getUsersRecords().size(), 1u);
    EXPECT_EQ(log.answersOf("Ann").size(), 1u);
}

TEST_F(AnswerLogTest, AnswersWaitBesideTheRecordsAndAStoppedRunLosesNoneNorTakesThemTwice) {
    const std::string records = db.path(), side = keptAnswersPath(records);
    AnswerRow odd = answer("A\tn\\n\nx", 3, 5); // a name with the file's separators in it
    log.saveAnswer(answer("Ann", 3, 4));
    log.saveAnswer(odd);
    EXPECT_FALSE(fs::exists(side)); // nothing touches the disk at the tap
    EXPECT_THAT(log.answersOf("Ann"), SizeIs(1));
    // After this call writeAnswers puts the waiting rows into the side file. Two rows are too few
    // to be sent on to the table, which still counts 0.
    log.keepAnswersSafe();
    log.writeAnswers();
    EXPECT_EQ(tableRows(records), 0);
    const std::string written = test::fileBytes(side);
    std::string stored;

    // Stopped here, with what a power cut leaves after the last whole line.
    test::writeBytes(side, written + "\x01\x02garbage\nAnn\t7\t");
    {
        // Plays the next start of the game. The garbage line and the cut-off line for Ann must be
        // passed over, and the name with tab, backslash and newline must come back unchanged.
        const Database next(records);
        next.loadDB();
        const AnswerLog taken(next);
        taken.takeLeftoverAnswers();
        EXPECT_EQ(taken.answersOf(odd.user_name), std::vector<AnswerRow>{odd});
        EXPECT_THAT(taken.answersOf("Ann"), SizeIs(1));
        taken.saveAnswer(answer("Ann", 3, 6));
        taken.writeAnswers();
        EXPECT_EQ(tableRows(records), 0);
        // Keeps the side file's bytes from before storeAnswers removes it, to be put back below.
        stored = test::fileBytes(side);
        taken.storeAnswers();
    }
    // The two leftovers and the one answer saved after them.
    EXPECT_EQ(tableRows(records), 3);
    EXPECT_FALSE(fs::exists(side));

    // Stopped after the rows reached the table and before the side file went.
    test::writeBytes(side, stored);
    // The side file now repeats rows that the table already holds. Taking it again must leave Ann
    // with her two answers and still remove the file.
    const Database again(records);
    again.loadDB();
    const AnswerLog taken(again);
    taken.takeLeftoverAnswers();
    EXPECT_THAT(taken.answersOf("Ann"), SizeIs(2));
    EXPECT_FALSE(fs::exists(side));
}

TEST_F(AnswerLogTest, ManyRacesOfAnswersGoIntoTheTableInOneCommitAtARacesEnd) {
    for (int i = 0; i < 239; ++i) {
        // The first factor runs from 1 to 12 and starts over: i = 11 gives 12 and i = 12 gives 1.
        // Equal rows therefore come up about twenty times, and the final count of 240 shows that
        // none is dropped as a repeat.
        log.saveAnswer(answer("Ann", i % 12 + 1, 2));
        log.writeAnswers();
    }
    EXPECT_EQ(tableRows(db.path()), 0);
    // The 240th answer is enough for a commit, but the move still waits for keepAnswersSafe, which
    // marks the race's end.
    log.saveAnswer(answer("Ann", 1, 3));
    log.writeAnswers();
    EXPECT_EQ(tableRows(db.path()), 0); // not in the middle of a race
    log.keepAnswersSafe();
    log.writeAnswers();
    EXPECT_EQ(tableRows(db.path()), 240);
    EXPECT_FALSE(fs::exists(keptAnswersPath(db.path())));
    EXPECT_THAT(log.answersOf("Ann"), SizeIs(240));
}

// A full disk, or a table that refuses rows: said once on screen, every row kept to be
// tried again, and none lost once the disk takes them.
TEST_F(AnswerLogTest, AnswersThatCannotBeKeptAreSaidOnceAndTriedAgain) {
    std::vector<std::string> told;
    db.setStoreFailureHandler([&](const std::string& line) { told.push_back(line); });
    const std::string side = keptAnswersPath(db.path());
    fs::create_directory(side); // no file can be written there
    for (int i = 1; i <= 3; ++i) {
        log.saveAnswer(answer("Ann", 4, i));
        log.writeAnswers();
    }
    // This leads to a fourth writeAnswers call while the directory blocks the side file, yet the
    // player is told once.
    log.keepAnswersSafe();
    log.writeAnswers();
    ASSERT_THAT(told, SizeIs(1));
    EXPECT_EQ(told[0], "Some answers could not be saved yet. The game keeps them and tries again.");
    EXPECT_THAT(log.answersOf("Ann"), SizeIs(3));
    fs::remove(side);
    log.writeAnswers();
    // The three rows differ in que2 alone, 1 to 3, so their lines are equally long. With L bytes
    // before the first newline, the file must hold 3 * (L + 1) = 3L + 3 bytes: three lines and
    // nothing else.
    EXPECT_EQ(test::fileBytes(side).size(), 3 * test::fileBytes(side).find('\n') + 3);

    exec(db.path(), "CREATE TRIGGER refuse BEFORE INSERT ON AnswerLog "
                    "BEGIN SELECT RAISE(ABORT, 'full'); END");
    ::testing::internal::CaptureStderr();
    // Two refused commits add no second message, and the rows stay readable through answersOf
    // while the table counts 0.
    log.storeAnswers();
    log.storeAnswers();
    ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(told, SizeIs(1));
    EXPECT_EQ(tableRows(db.path()), 0);
    EXPECT_THAT(log.answersOf("Ann"), SizeIs(3));
    exec(db.path(), "DROP TRIGGER refuse");
    log.storeAnswers();
    EXPECT_EQ(tableRows(db.path()), 3);
    EXPECT_FALSE(fs::exists(side));
}

TEST(AnswerLogUpgradeTest, AnOlderFileGetsTheTableAtItsFirstOpenAndKeepsItsRows) {
    test::TempDir dir;
    const std::string path = dir.file("maths.sqlite");
    // The three tables exactly as an earlier build made them, with a player and a race.
    exec(path, "CREATE TABLE GameRecords (id integer primary key autoincrement not null, "
               "user_name varchar, score number, level number, ispassed bool, finalTime time, "
               "cycle integer, round integer, type text, roundTime time);"
               "CREATE TABLE UserDetails (id integer primary key autoincrement not null, "
               "user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not null);"
               "CREATE TABLE GAMETIMER (id integer primary key autoincrement not null, "
               "user_name TEXT UNIQUE NOT NULL, game_time time, timeFlag number);"
               "INSERT INTO UserDetails (user_name, image_name, status) "
               "VALUES ('Ann', 'user_blue_slow_car', 3);"
               "INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, cycle, "
               "round, type, roundTime) VALUES ('Ann', 12, 3, 1, 50, 1, 1, 'InOrder', 50);"
               "INSERT INTO GAMETIMER (user_name, game_time, timeFlag) VALUES ('Ann', 50, 1);");
    const Database db(path);
    const AnswerLog log(db);
    // Opening has to add AnswerLog beside the three older tables, or the answer saved next would
    // have no table to go to.
    db.loadDB();
    log.saveAnswer(answer("Ann", 3, 2));

    EXPECT_EQ(db.getUsers().size(), 1u);
    EXPECT_EQ(db.getUsersRecords().size(), 1u);
    EXPECT_THAT(db.getGameTimer("Ann"), ElementsAre(50));
    ASSERT_EQ(log.answersOf("Ann").size(), 1u);
    EXPECT_EQ(log.answersOf("Ann")[0].que2, 2);
    db.loadDB(); // a second open keeps the rows of the new table too
    EXPECT_EQ(log.answersOf("Ann").size(), 1u);
}

TEST(IsoLocalTimeTest, GivesTheLocalTimeWithItsOffset) {
    test::TimeZone zone("UTC");
    EXPECT_EQ(isoLocalTime(1798110733), "2026-12-24T11:12:13+00:00");
    // A POSIX zone string counts hours west of Greenwich as positive, so CET-1 is one hour ahead
    // of UTC and the same instant reads 12:12:13. The change must take hold between two calls in
    // one process.
    zone.set("CET-1");
    EXPECT_EQ(isoLocalTime(1798110733), "2026-12-24T12:12:13+01:00");
}

} // namespace
} // namespace tgp
