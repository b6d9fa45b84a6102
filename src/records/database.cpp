#include "records/database.hpp"

#include "records/Connection.hpp"
#include "records/answerLog.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tgp {

namespace {

using records::columnText;
using records::Connection;
using records::execute;
using records::first;
using records::query;
using records::readFirstInt;

constexpr const char* kCreateGameRecords =
    "CREATE TABLE IF NOT EXISTS GameRecords (id integer primary key autoincrement not null, "
    "user_name varchar, score number, level number, ispassed bool, finalTime time, "
    "cycle integer, round integer, type text, roundTime time)";
constexpr const char* kCreateUserDetails =
    "CREATE TABLE IF NOT EXISTS UserDetails (id integer primary key autoincrement not null, "
    "user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not null)";
constexpr const char* kCreateGameTimer =
    "CREATE TABLE IF NOT EXISTS GAMETIMER (id integer primary key autoincrement not null, "
    "user_name TEXT UNIQUE NOT NULL, game_time time, timeFlag number)";

#define TGP_RECORD_COLUMNS                                                                         \
    "SELECT id, user_name, score, level, ispassed, finalTime, cycle, round, type, roundTime "      \
    "FROM GameRecords "
#define TGP_USER_COLUMNS "SELECT id, user_name, image_name, status FROM UserDetails "

// Why the file or its folder (where the journal goes) cannot be written; empty when both
// can. SQLite opens a file it may not write read-only and says so only at the first write.
std::string writeProblem(const std::string& path) {
    const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0) {
        return std::strerror(errno);
    }
    ::close(file);
    std::string probe = path + "-probe-XXXXXX";
    const int sibling = ::mkostemp(probe.data(), O_CLOEXEC);
    if (sibling < 0) {
        return std::strerror(errno);
    }
    ::close(sibling);
    ::unlink(probe.c_str());
    return {};
}

GameRecord readRecord(sqlite3_stmt* stmt) {
    GameRecord r;
    r.id = sqlite3_column_int64(stmt, 0);
    r.user_name = columnText(stmt, 1);
    r.score = sqlite3_column_int64(stmt, 2);
    r.level = sqlite3_column_int64(stmt, 3);
    r.ispassed = sqlite3_column_int64(stmt, 4);
    r.finalTime = sqlite3_column_int64(stmt, 5);
    r.cycle = sqlite3_column_int64(stmt, 6);
    r.round = sqlite3_column_int64(stmt, 7);
    r.type = columnText(stmt, 8);
    r.roundTime = sqlite3_column_int64(stmt, 9);
    return r;
}

UserDetail readUser(sqlite3_stmt* stmt) {
    UserDetail u;
    u.id = sqlite3_column_int64(stmt, 0);
    u.user_name = columnText(stmt, 1);
    u.image_name = columnText(stmt, 2);
    u.status = sqlite3_column_int64(stmt, 3);
    return u;
}

} // namespace

Database::Database(std::string path) : path_(std::move(path)) {}

void Database::loadDB() const {
    {
        // One transaction, so a fresh file is synced once rather than once per table; a
        // deferred one, so a file that has its tables already is only read.
        Connection db(path_, reported_);
        db.run("BEGIN", {});
        for (const char* ddl : {kCreateGameRecords, kCreateUserDetails, kCreateGameTimer}) {
            db.run(ddl, {});
        }
        // A file from a build before the answer log gets it here, its rows kept.
        AnswerLog::createTable(db);
        db.run("COMMIT", {});
    }
    // Said at start-up rather than at the first won race, which would be lost unannounced.
    if (reported_) {
        return;
    }
    if (const std::string problem = writeProblem(path_); !problem.empty()) {
        reported_ = true;
        std::fprintf(stderr, "records: cannot write %s: %s; new players and races are not kept\n",
                     path_.c_str(), problem.c_str());
    }
}

std::vector<UserDetail> Database::getUsers() const {
    return query(path_, reported_, TGP_USER_COLUMNS "ORDER BY id", {}, readUser);
}

std::optional<UserDetail> Database::getUserDetails(const std::string& user) const {
    return first(query(path_, reported_, TGP_USER_COLUMNS "WHERE user_name = ? ORDER BY id LIMIT 1",
                       {user}, readUser));
}

void Database::insertUser(const std::string& user, const std::string& imageName) const {
    execute(path_, reported_,
            "INSERT INTO UserDetails (user_name, image_name, status) VALUES (?, ?, 1)",
            {user, imageName});
}

void Database::unlockUserLevel(const std::string& user, std::int64_t level) const {
    updateUserTimeStatus(level, user);
}

std::vector<GameRecord> Database::deleteUserEntry(const std::string& user) const {
    // One transaction: a player is never left half deleted.
    Connection db(path_, reported_);
    db.transaction([&] {
        return db.run("DELETE FROM UserDetails WHERE user_name = ?", {user}) &&
               db.run("DELETE FROM GameRecords WHERE user_name = ?", {user}) &&
               db.run("DELETE FROM GAMETIMER WHERE user_name = ?", {user}) &&
               AnswerLog::deleteAnswersOf(db, user);
    });
    return {};
}

void Database::saveGameRecords(const std::string& user, std::int64_t score, std::int64_t level,
                               std::int64_t finalTime, std::int64_t cycle, std::int64_t round,
                               const std::string& type, std::int64_t roundTime) const {
    execute(path_, reported_,
            "INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, cycle, round, "
            "type, roundTime) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)",
            {user, score, level, finalTime, cycle, round, type, roundTime});
}

std::vector<GameRecord> Database::getUsersRecords() const {
    return query(path_, reported_, TGP_RECORD_COLUMNS "ORDER BY id", {}, readRecord);
}

std::optional<GameRecord> Database::getLastUsersRecord() const {
    return first(
        query(path_, reported_, TGP_RECORD_COLUMNS "ORDER BY id DESC LIMIT 1", {}, readRecord));
}

std::vector<std::int64_t> Database::getUnlockedRundNummber(const std::string& user,
                                                           std::int64_t level,
                                                           const std::string& type) const {
    return query(path_, reported_,
                 "SELECT round FROM GameRecords WHERE user_name = ? AND level = ? AND type = ? "
                 "ORDER BY round, id",
                 {user, level, type}, readFirstInt);
}

std::vector<std::int64_t> Database::getGameScoreFromRecords(const std::string& user,
                                                            std::int64_t level, std::int64_t round,
                                                            const std::string& type) const {
    return query(path_, reported_,
                 "SELECT score FROM GameRecords WHERE user_name = ? AND level = ? AND round = ? "
                 "AND type = ? ORDER BY id",
                 {user, level, round, type}, readFirstInt);
}

std::vector<std::int64_t> Database::getGameTypeLockStatus(const std::string& user,
                                                          std::int64_t level,
                                                          const std::string& type,
                                                          std::int64_t round) const {
    return getGameScoreFromRecords(user, level, round, type);
}

std::vector<GameRecord> Database::getTrophyStatus(const std::optional<std::string>& user,
                                                  std::int64_t round, const std::string& type,
                                                  std::int64_t level) const {
    if (!user) {
        return getUserFortrophy();
    }
    return query(path_, reported_,
                 TGP_RECORD_COLUMNS "WHERE user_name = ? AND round = 3 AND round = ? AND type = ? "
                                    "AND level = ? ORDER BY id",
                 {*user, round, type, level}, readRecord);
}

std::vector<std::int64_t> Database::getBestRoundTime(const std::string& user, std::int64_t level,
                                                     const std::string& type) const {
    return query(path_, reported_,
                 "SELECT roundTime FROM GameRecords WHERE user_name = ? AND level = ? AND type = ? "
                 "ORDER BY roundTime, id",
                 {user, level, type}, readFirstInt);
}

std::vector<std::int64_t> Database::getRoundNumRepaid(const std::string& user, std::int64_t level,
                                                      const std::string& type,
                                                      std::int64_t round) const {
    return query(path_, reported_,
                 "SELECT round FROM GameRecords WHERE user_name = ? AND level = ? AND type = ? "
                 "AND round = ? ORDER BY id",
                 {user, level, type, round}, readFirstInt);
}

std::vector<std::int64_t> Database::getGameTimer(const std::string& user) const {
    return query(path_, reported_, "SELECT game_time FROM GAMETIMER WHERE user_name = ?", {user},
                 readFirstInt);
}

std::vector<std::int64_t> Database::getCurrentUserTotalTime(const std::string& user) const {
    return getGameTimer(user);
}

void Database::setGameTimer(const std::string& user, std::int64_t seconds,
                            std::optional<std::int64_t> flag) const {
    // The read and the write share one transaction, so a second writer cannot slip between.
    Connection db(path_, reported_);
    db.transaction([&] {
        std::optional<std::int64_t> stored;
        if (!db.run("SELECT game_time FROM GAMETIMER WHERE user_name = ?", {user},
                    [&](sqlite3_stmt* stmt) { stored = readFirstInt(stmt); })) {
            return false;
        }
        if (stored) {
            return db.run("UPDATE GAMETIMER SET game_time = ? WHERE user_name = ?",
                          {*stored + seconds, user});
        }
        return db.run("INSERT INTO GAMETIMER (user_name, game_time, timeFlag) VALUES (?, ?, ?)",
                      {user, seconds, flag.value_or(1)});
    });
}

void Database::resetGameTimer(const std::string& user) const {
    execute(path_, reported_, "DELETE FROM GAMETIMER WHERE user_name = ?", {user});
}

std::vector<std::int64_t> Database::getTenMinutesTimeOver(const std::string& user) const {
    return query(path_, reported_, "SELECT timeFlag FROM GAMETIMER WHERE user_name = ?", {user},
                 readFirstInt);
}

void Database::setTenMinutesTimeOver(const std::string& user, std::int64_t flag) const {
    execute(path_, reported_, "UPDATE GAMETIMER SET timeFlag = ? WHERE user_name = ?",
            {flag, user});
}

std::optional<std::int64_t> Database::getUserTimeStatus(const std::string& user) const {
    return first(query(path_, reported_, "SELECT status FROM UserDetails WHERE user_name = ?",
                       {user}, readFirstInt));
}

std::vector<std::int64_t> Database::getSavegameLevel(const std::string& user) const {
    return query(path_, reported_, "SELECT level FROM GameRecords WHERE user_name = ? ORDER BY id",
                 {user}, readFirstInt);
}

void Database::updateUserTimeStatus(std::int64_t status, const std::string& user) const {
    execute(path_, reported_, "UPDATE UserDetails SET status = ? WHERE user_name = ?",
            {status, user});
}

std::vector<GameRecord> Database::getUserGameRecords(const std::string& user,
                                                     std::int64_t level) const {
    return query(path_, reported_,
                 TGP_RECORD_COLUMNS "WHERE user_name = ? AND level = ? ORDER BY id", {user, level},
                 readRecord);
}

std::vector<GameRecord> Database::getFullRecordsOfUser(const std::string& user,
                                                       std::int64_t level) const {
    return getUserGameRecords(user, level);
}

std::vector<std::int64_t> Database::getGameTimeFromRecords(const std::string& user,
                                                           std::int64_t level, std::int64_t round,
                                                           const std::string& type) const {
    return query(path_, reported_,
                 "SELECT finalTime FROM GameRecords WHERE user_name = ? AND level = ? "
                 "AND round = ? AND type = ? ORDER BY id",
                 {user, level, round, type}, readFirstInt);
}

std::vector<GameRecord> Database::getUserFortrophy() const {
    return query(path_, reported_, TGP_RECORD_COLUMNS "WHERE round = 3 ORDER BY id", {},
                 readRecord);
}

void Database::deleteBestTimePreviousUser(const std::string& user) const {
    resetGameTimer(user);
}

} // namespace tgp
