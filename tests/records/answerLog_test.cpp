/*
 * Exercises the log of single answers on a real SQLite file in a temporary folder: rows are saved,
 * read back for one player and removed along with that player. The log is built on a Database and
 * shares its file, so loadDB has to create the table before the first save. Two tests reach the
 * file through a raw connection as well, one to plant a trigger that refuses a deletion, the other
 * to lay down tables that lack the answer log. The last test formats one moment in two time zones.
 */
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"
#include "support/TimeZone.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace tgp {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// ASSERT_EQ may only be used in a function returning void, and a failure leaves just this helper:
// the calling test runs on with the failure recorded.
void exec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_close(db);
}

// The level follows the first factor, so answer("Ann", 3, 4) is a row of level 3. Fields not named
// here keep the defaults of AnswerRow, and the tests set id by hand before comparing.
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
    // Members are built in the order they are declared: the path needs the folder, and the log
    // needs the database. Building the log needs no table yet, since loadDB runs only afterwards
    // in the body.
    AnswerLogTest() : db(dir.file("maths.sqlite")), log(db) { db.loadDB(); }
    test::TempDir dir;
    Database db;
    AnswerLog log;
};

TEST_F(AnswerLogTest, KeepsEveryFieldAndReadsOnePlayersRowsInAnswerOrder) {
    // Differs from answer() in each field but the player's name, so a column that is dropped or
    // mixed up on the way shows in the comparison.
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

    const auto rows = log.answersOf("Ann");
    ASSERT_EQ(rows.size(), 2u);
    AnswerRow first = answer("Ann", 3, 4);
    // Ids are counted over all players: Ann's first row gets 1, Bob's 2 and Ann's second 3.
    first.id = 1;
    skipped.id = 3;
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1], skipped);
    EXPECT_THAT(log.answersOf("Nobody"), IsEmpty());
}

TEST_F(AnswerLogTest, DeletingAPlayerTakesItsAnswersAndNoOneElses) {
    // Both players answer the same questions, so the name alone tells their rows apart.
    for (const std::string name : {"Ann", "Bob"}) {
        db.insertUser(name, "user_blue_slow_car");
        log.saveAnswer(answer(name, 2, 3));
        log.saveAnswer(answer(name, 2, 4));
    }
    // The deletion goes through the Database and not the log, so deleteUserEntry has to cover the
    // log's table too.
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
    // ABORT undoes only the refused statement. Deletions made earlier in the same transaction stay
    // pending, so all rows survive only if the whole transaction is rolled back.
    db.deleteUserEntry("Ann");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(db.getUsers().size(), 1u);
    EXPECT_EQ(db.getUsersRecords().size(), 1u);
    EXPECT_EQ(log.answersOf("Ann").size(), 1u);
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
    // The file already holds three of the tables, so loadDB has to add the missing one without
    // touching the others.
    const Database db(path);
    const AnswerLog log(db);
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
    // POSIX zone strings count hours west of UTC, so CET-1 lies one hour east: 11:12:13 becomes
    // 12:12:13 with offset +01:00.
    zone.set("CET-1");
    EXPECT_EQ(isoLocalTime(1798110733), "2026-12-24T12:12:13+01:00");
}

} // namespace
} // namespace tgp
