#include "parents/mastery.hpp"
#include "records/Connection.hpp"
#include "records/answerLog.hpp"
#include "records/answerSummary.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"
#include "support/TimeZone.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace tgp {
namespace {

// The corner reads a child's summary, kept beside the rows as they are stored, and the
// rows still kept in memory; what it shows must be what the whole rows say, whoever wrote
// them.
AnswerRow row(const std::string& user, std::int64_t i) {
    return {.user_name = user,
            .que1 = i % 12 + 1,
            .que2 = i / 12 % 12 + 1,
            .type = "Random",
            .level = i % 12 + 1,
            .round = 2,
            .firstTap = i % 5 != 0,
            .wrongTaps = i % 5 == 0 ? 1 : 0,
            .ms = 800 + i * 37 % 4000,
            .skipped = i % 11 == 0,
            .answeredAt =
                (i % 3 ? "2026-12-2" : "2026-12-1") + std::to_string(i % 10) + "T10:00:00+00:00"};
}

void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

std::int64_t countOf(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return n;
}

// SQLite's count of the file's changes, in its header.
std::string changeCounter(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string header(28, '\0');
    in.read(header.data(), 28);
    return header.substr(24);
}

// What a build before the summaries does: its rows go into the table alone.
void oldBuildWrites(const std::string& path, const std::vector<AnswerRow>& rows) {
    std::string sql = "BEGIN;";
    for (const AnswerRow& r : rows) {
        sql += "INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, round, "
               "firstTap, wrongTaps, ms, skipped, answeredAt) VALUES ('" +
               r.user_name + "', " + std::to_string(r.que1) + ", " + std::to_string(r.que2) +
               ", 0, '" + r.type + "', " + std::to_string(r.level) + ", " +
               std::to_string(r.round) + ", " + std::to_string(int{r.firstTap}) + ", " +
               std::to_string(r.wrongTaps) + ", " + std::to_string(r.ms) + ", " +
               std::to_string(int{r.skipped}) + ", '" + r.answeredAt + "');";
    }
    exec(path, sql + "COMMIT;");
}

enum class Op {
    Answer,          // `count` answers of `user`, kept in memory
    Store,           // the kept answers into the table
    OldBuildAnswers, // `count` rows of `user` written by a build without summaries
    OldBuildDeletes, // `user` deleted by such a build, and made again
    Delete,          // `user` deleted here, and made again
    Merge,           // another device's file: `count` rows of `user`, half of them ours too
    Damage,          // the stored summary of `user` overwritten with bytes of no known form
    Corner,          // the corner opened on `user`
};

struct Step {
    Op op;
    const char* user = "Ann";
    int count = 0;
};

TEST(CornerRowsTest, TheSummariesSayWhatTheAnswerRowsSay) {
    const test::TimeZone zone("UTC");
    // Stored every 60 rows, as the game does every few races.
    const std::vector<Step> stored3000 = [] {
        std::vector<Step> steps;
        for (int i = 0; i < 50; ++i) {
            steps.push_back({Op::Answer, "Ann", 60});
            steps.push_back({Op::Store});
        }
        return steps;
    }();
    const struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"no rows", {{Op::Store}}},
        {"few tries", {{Op::Answer, "Ann", 5}, {Op::Store}}},
        {"3,000 tries, their pieces folded", stored3000},
        {"kept rows not yet stored", {{Op::Answer, "Ann", 30}}},
        {"stored and kept", {{Op::Answer, "Ann", 1500}, {Op::Store}, {Op::Answer, "Ann", 200}}},
        {"two children interleaved",
         {{Op::Answer, "Ann", 12},
          {Op::Answer, "Bob", 12},
          {Op::Answer, "Ann", 24},
          {Op::Store},
          {Op::Answer, "Bob", 36},
          {Op::Answer, "Ann", 12},
          {Op::Store},
          {Op::Corner, "Bob"},
          {Op::Answer, "Bob", 12}}},
        {"an old build's few rows, caught up by the next store",
         {{Op::Answer, "Ann", 100},
          {Op::Store},
          {Op::OldBuildAnswers, "Ann", 20},
          {Op::Answer, "Ann", 12},
          {Op::Store}}},
        {"an old build's many rows, caught up by the corner",
         {{Op::Answer, "Ann", 100},
          {Op::Store},
          {Op::OldBuildAnswers, "Ann", 900},
          {Op::Answer, "Ann", 12},
          {Op::Store},
          {Op::Corner}}},
        {"a file from before the summaries", {{Op::OldBuildAnswers, "Ann", 300}, {Op::Corner}}},
        {"a player deleted and made again",
         {{Op::Answer, "Ann", 200},
          {Op::Store},
          {Op::Delete},
          {Op::Answer, "Ann", 24},
          {Op::Store}}},
        {"a player an old build deleted and made again",
         {{Op::Answer, "Ann", 200},
          {Op::Store},
          {Op::OldBuildDeletes},
          {Op::OldBuildAnswers, "Ann", 30},
          {Op::Answer, "Ann", 12},
          {Op::Store}}},
        {"a family's file merged",
         {{Op::Answer, "Ann", 100},
          {Op::Answer, "Bob", 50},
          {Op::Store},
          {Op::Answer, "Ann", 10},
          {Op::Merge, "Ann", 80},
          {Op::Merge, "Bob", 40}}},
        {"a summary of an unknown form",
         {{Op::Answer, "Ann", 100}, {Op::Store}, {Op::Damage}, {Op::Answer, "Ann", 12}}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string path = dir.file("maths.sqlite");
        Database db(path);
        db.loadDB();
        const AnswerLog log(db);
        for (const char* name : {"Ann", "Bob"}) {
            db.insertUser(name, "user_blue_slow_car");
        }
        std::map<std::string, std::vector<AnswerRow>> want;
        std::int64_t next = 0;
        const auto made = [&](const std::string& user, int count) {
            std::vector<AnswerRow> rows;
            for (int i = 0; i < count; ++i) {
                rows.push_back(row(user, next++));
            }
            want[user].insert(want[user].end(), rows.begin(), rows.end());
            return rows;
        };
        for (const Step& s : c.steps) {
            switch (s.op) {
            case Op::Answer:
                for (const AnswerRow& r : made(s.user, s.count)) {
                    log.saveAnswer(r);
                }
                break;
            case Op::Store:
                log.storeAnswers();
                break;
            case Op::OldBuildAnswers:
                oldBuildWrites(path, made(s.user, s.count));
                break;
            case Op::OldBuildDeletes:
                exec(path, std::string("DELETE FROM AnswerLog WHERE user_name = '") + s.user + "'");
                want[s.user].clear();
                break;
            case Op::Delete:
                db.deleteUserEntry(s.user);
                db.insertUser(s.user, "user_blue_slow_car");
                want[s.user].clear();
                break;
            case Op::Merge: {
                test::TempDir there;
                Database other(there.file("maths.sqlite"));
                other.loadDB();
                other.insertUser(s.user, "user_red_slow_car");
                const AnswerLog theirs(other);
                // Half of theirs are answers we hold already (the file went back and forth).
                const std::vector<AnswerRow>& ours = want[s.user];
                for (int i = 0; i < s.count / 2 && i < static_cast<int>(ours.size()); ++i) {
                    theirs.saveAnswer(ours[static_cast<std::size_t>(i)]);
                }
                std::vector<AnswerRow> only = made(s.user, s.count / 2);
                for (const AnswerRow& r : only) {
                    theirs.saveAnswer(r);
                }
                theirs.storeAnswers();
                ASSERT_TRUE(db.mergeRecords(other.path()).merged) << c.name;
                break;
            }
            case Op::Damage:
                exec(path, std::string("UPDATE AnswerSummary SET summary = x'0701' WHERE "
                                       "user_name = '") +
                               s.user + "'");
                break;
            case Op::Corner:
                log.summaryOf(s.user);
                break;
            }
        }

        for (const char* user : {"Ann", "Bob"}) {
            const std::string at = std::string(c.name) + ", " + user;
            const TriesSummary got = log.summaryOf(user);
            EXPECT_EQ(got, summaryOf(want[user])) << at;
            EXPECT_EQ(got, summaryOf(log.answersOf(user))) << at;
            const std::int64_t christmasEve = 1798110733;
            const auto days = minutesPerDay(got, christmasEve, 14);
            const auto wantDays = minutesPerDay(want[user], christmasEve, 14);
            ASSERT_EQ(days.size(), wantDays.size()) << at;
            for (std::size_t i = 0; i < days.size(); ++i) {
                EXPECT_EQ(days[i].ms, wantDays[i].ms) << at << " " << days[i].date;
            }
            // The corner's read left the stored summary caught up with the table.
            records::RecordsStore store;
            store.path = path;
            records::Connection raw(store);
            const records::StoredSummary stored = records::readSummary(raw, user);
            EXPECT_FALSE(stored.stale) << at;
            EXPECT_EQ(stored.rowsPast, 0) << at;
        }
        EXPECT_LE(countOf(path, "SELECT count(*) FROM AnswerSummary WHERE user_name = 'Ann'"), 16)
            << c.name << ": a read stays a handful of rows";
    }
}

TEST(CornerRowsTest, AStoreAddsOnePieceAndTheCornerWritesNothingWhenCaughtUp) {
    test::TempDir dir;
    const std::string path = dir.file("maths.sqlite");
    Database db(path);
    db.loadDB();
    const AnswerLog log(db);
    for (int i = 0; i < 48; ++i) {
        log.saveAnswer(row("Ann", i));
    }
    log.storeAnswers();
    EXPECT_EQ(countOf(path, "SELECT count(*) FROM AnswerSummary"), 1);
    const std::string changes = changeCounter(path);
    log.summaryOf("Ann");
    log.summaryOf("Bob");
    EXPECT_EQ(countOf(path, "SELECT count(*) FROM AnswerSummary"), 1);
    EXPECT_EQ(changeCounter(path), changes);
}

TEST(CornerRowsTest, AStoredSummaryReadsBackAsItWasAndDamagedBytesReadAsNothing) {
    TriesSummary s = summaryOf({row("Ann", 0), row("Ann", 1), row("Ann", 13)});
    s.add(AnswerTry{.que1 = -3, .que2 = 1 << 20, .ms = -5, .day = ""});
    const std::string bytes = encodeSummary(s);
    EXPECT_EQ(decodeSummary(bytes), s);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_EQ(decodeSummary(bytes.substr(0, cut)), std::nullopt) << cut;
    }
    EXPECT_EQ(decodeSummary(bytes + '\0'), std::nullopt);
}

} // namespace
} // namespace tgp
