#include "records/database.hpp"

#include "platform/warn.hpp"
#include "platform/words.hpp"
#include "records/Connection.hpp"
#include "records/answerLog.hpp"
#include "records/backups.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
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

// The lines the child's screen shows; the terminal has the reason.
constexpr const char* kRaceNotStored =
    N_("This win could not be saved, sorry. A grown-up can look.");
constexpr const char* kPlayerNotStored =
    N_("This player could not be saved, sorry. A grown-up can look.");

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

bool createTables(Connection& db) {
    // One transaction, so a fresh file is synced once rather than once per table; a
    // deferred one, so a file that has its tables already is only read.
    bool ok = db.run("BEGIN", {});
    for (const char* ddl : {kCreateGameRecords, kCreateUserDetails, kCreateGameTimer}) {
        ok = ok && db.run(ddl, {});
    }
    // A file from a build before the answer log gets it here, its rows kept.
    ok = ok && AnswerLog::createTable(db);
    if (ok && db.run("COMMIT", {})) {
        return true;
    }
    db.run("ROLLBACK", {});
    return false;
}

// Every table and index the game makes, so that nothing needs creating.
bool hasAllTables(records::RecordsStore& store) {
    std::int64_t found = 0;
    Connection db(store);
    db.run("SELECT count(*) FROM sqlite_master WHERE name IN ('GameRecords', 'UserDetails', "
           "'GAMETIMER', 'AnswerLog', 'AnswerLogCorner')",
           {}, [&](sqlite3_stmt* stmt) { found = readFirstInt(stmt); });
    return found == 5;
}

bool isEmptyFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::file_size(path, error) == 0 && !error;
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string localDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

Database::Database(std::string path, std::function<std::string()> today)
    : store_(std::make_unique<records::RecordsStore>()), today_(std::move(today)) {
    store_->path = std::move(path);
}

// A run that ends without a quit (a test, a tool) leaves no answer behind either.
Database::~Database() {
    AnswerLog(*this).storeAnswers();
}

const std::string& Database::path() const {
    return store_->path;
}

void Database::storeFailed(const std::string& line) const {
    if (onStoreFailure_) {
        onStoreFailure_(line);
    }
}

void Database::useMemory(const std::string& why) const {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    store_->memory.reset(raw);
    sqlite3_extended_result_codes(raw, 1);
    Connection db(*store_);
    createTables(db);
    if (std::exchange(store_->reported, true)) {
        return;
    }
    warn(store_->path + " " + why +
         "; it is left as it is, and this run's races are kept only until the game closes");
}

void Database::loadDB() const {
    openRecords(false);
}

void Database::loadDBAside() const {
    openRecords(true);
}

bool Database::checksPending() const {
    if (!checkWanted_) {
        return false;
    }
    if (!check_.valid()) {
        check_ = records::runAside([path = store_->path] { return checkRecords(path, true); });
    }
    // A build without threads makes the check here, after the first frame all the same.
    if (check_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) {
        return true;
    }
    settleCheck();
    return false;
}

void Database::waitForCopy() const {
    if (backup_.valid()) {
        backup_.wait();
    }
}

void Database::settleCheck() const {
    if (!std::exchange(checkWanted_, false)) {
        return;
    }
    store_->beforeWrite = nullptr;
    const std::string verdict = check_.valid() ? check_.get() : checkRecords(store_->path, true);
    if (applyVerdict(verdict) && std::exchange(copyWanted_, false)) {
        backUp(true);
    }
}

std::string Database::problem() const {
    std::string shown = problem_;
    if (const auto at = shown.find("{copy}"); at != std::string::npos) {
        shown.replace(at, 6, problemCopy_);
    }
    return shown;
}

bool Database::applyVerdict(const std::string& verdict) const {
    if (verdict.empty()) {
        return true;
    }
    damaged_ = true;
    const auto copy = newestGoodBackup(store_->path);
    problem_ = copy ? N_("The records file is damaged and was kept as it is. Today's races are "
                         "kept until the game closes. The copy {copy} in backups/ can replace it.")
                    : N_("The records file is damaged and was kept as it is. Today's races are "
                         "kept until the game closes.");
    problemCopy_ = copy ? std::filesystem::path(*copy).filename().string() : "";
    useMemory("is damaged (" + verdict + ")");
    return false;
}

void Database::openRecords(bool aside) const {
    const std::string& path = store_->path;
    const bool fresh = !exists(path);
    if (!checked_) {
        checked_ = true;
        if (!fresh && isEmptyFile(path)) {
            // SQLite takes an empty file for a new one; records that were there are gone,
            // so it is kept like a damaged file while a copy can bring them back.
            if (newestGoodBackup(path)) {
                applyVerdict("it is empty");
                return;
            }
            problem_ = N_("The records file was empty, so the game started new records.");
            warn(path + " was empty and there is no copy of it; new records are started");
        } else if (!fresh && aside) {
            checkWanted_ = true;
            store_->beforeWrite = [this] { settleCheck(); };
        } else if (!fresh && !applyVerdict(checkRecords(path, true))) {
            return;
        }
    }
    if (store_->memory) {
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (fresh && !std::filesystem::is_directory(folder.empty() ? "." : folder)) {
        problem_ = kRecordsCannotBeSaved;
        useMemory("cannot be made: its folder is missing");
        return;
    }
    // A file that has them all is only read: no write waits for the check at start-up.
    if (fresh || !hasAllTables(*store_)) {
        Connection db(*store_);
        if (!createTables(db) && fresh && !exists(path)) {
            problem_ = kRecordsCannotBeSaved;
            useMemory("cannot be made");
            return;
        }
    }
    // Said at start-up rather than at the first won race, which would be lost unannounced.
    if (store_->reported) {
        return;
    }
    if (const std::string problem = writeProblem(path); !problem.empty()) {
        store_->reported = true;
        problem_ = N_("The records cannot be saved on this computer now.");
        warn("cannot write " + path + ": " + problem + "; new players and races are not kept");
        return;
    }
    if (checkWanted_) {
        copyWanted_ = true;
    } else {
        backUp(aside);
    }
}

void Database::backUp(bool aside) const {
    const auto copy = [path = store_->path, today = today_()] {
        if (std::string error; !backUpRecords(path, today, error)) {
            warn("no backup made of " + path + " today: " + error);
        }
    };
    if (aside) {
        backup_ = records::runAside(copy);
    } else {
        copy();
    }
}

std::optional<std::string> Database::backupToOffer() const {
    if (!damaged_) {
        return std::nullopt;
    }
    return newestGoodBackup(store_->path);
}

bool Database::startFromBackup() const {
    const std::optional<std::string> backup = backupToOffer();
    if (!backup) {
        return false;
    }
    const std::string& path = store_->path;
    std::string kept = path + ".damaged-" + today_();
    for (int n = 2; exists(kept); ++n) {
        kept = path + ".damaged-" + today_() + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(path, kept, error);
    std::string why = error.message();
    if (!error && restoreRecords(path, *backup, why)) {
        store_->memory.reset();
        damaged_ = false;
        problem_.clear();
        problemCopy_.clear();
        warn("started again from " + *backup + "; the damaged file is kept as " + kept);
        return true;
    }
    if (!error) {
        std::filesystem::rename(kept, path, error);
    }
    warn("could not start from " + *backup + ": " + why);
    return false;
}

std::vector<UserDetail> Database::getUsers() const {
    return query(*store_, TGP_USER_COLUMNS "ORDER BY id", {}, readUser);
}

std::optional<UserDetail> Database::getUserDetails(const std::string& user) const {
    return first(query(*store_, TGP_USER_COLUMNS "WHERE user_name = ? ORDER BY id LIMIT 1", {user},
                       readUser));
}

Stored Database::insertUser(const std::string& user, const std::string& imageName) const {
    Connection db(*store_);
    if (db.run("INSERT INTO UserDetails (user_name, image_name, status) VALUES (?, ?, 1)",
               {user, imageName})) {
        return Stored::Yes;
    }
    if (db.nameTaken()) {
        return Stored::NameTaken;
    }
    storeFailed(kPlayerNotStored);
    return Stored::Failed;
}

void Database::unlockUserLevel(const std::string& user, std::int64_t level) const {
    updateUserTimeStatus(level, user);
}

std::vector<GameRecord> Database::deleteUserEntry(const std::string& user) const {
    // One transaction: a player is never left half deleted. The answers kept for the table
    // go in first, so the player's go with the rest and no one else's are lost.
    const AnswerLog log(*this);
    Connection db(*store_);
    if (!db.transaction([&] {
            return db.run("DELETE FROM UserDetails WHERE user_name = ?", {user}) &&
                   db.run("DELETE FROM GameRecords WHERE user_name = ?", {user}) &&
                   db.run("DELETE FROM GAMETIMER WHERE user_name = ?", {user}) &&
                   AnswerLog::createTable(db) && log.insertKept(db) &&
                   AnswerLog::deleteAnswersOf(db, user);
        })) {
        storeFailed(kPlayerNotStored);
        return {};
    }
    log.forgetKept();
    return {};
}

bool Database::saveGameRecords(const std::string& user, std::int64_t score, std::int64_t level,
                               std::int64_t finalTime, std::int64_t cycle, std::int64_t round,
                               const std::string& type, std::int64_t roundTime) const {
    const bool stored = execute(
        *store_,
        "INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, cycle, round, "
        "type, roundTime) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)",
        {user, score, level, finalTime, cycle, round, type, roundTime});
    if (!stored) {
        storeFailed(kRaceNotStored);
    }
    return stored;
}

std::vector<GameRecord> Database::getUsersRecords() const {
    return query(*store_, TGP_RECORD_COLUMNS "ORDER BY id", {}, readRecord);
}

std::optional<GameRecord> Database::getLastUsersRecord() const {
    return first(query(*store_, TGP_RECORD_COLUMNS "ORDER BY id DESC LIMIT 1", {}, readRecord));
}

std::vector<std::int64_t> Database::getUnlockedRundNummber(const std::string& user,
                                                           std::int64_t level,
                                                           const std::string& type) const {
    return query(*store_,
                 "SELECT round FROM GameRecords WHERE user_name = ? AND level = ? AND type = ? "
                 "ORDER BY round, id",
                 {user, level, type}, readFirstInt);
}

std::vector<std::int64_t> Database::getGameScoreFromRecords(const std::string& user,
                                                            std::int64_t level, std::int64_t round,
                                                            const std::string& type) const {
    return query(*store_,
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
    return query(*store_,
                 TGP_RECORD_COLUMNS "WHERE user_name = ? AND round = 3 AND round = ? AND type = ? "
                                    "AND level = ? ORDER BY id",
                 {*user, round, type, level}, readRecord);
}

std::vector<std::int64_t> Database::getBestRoundTime(const std::string& user, std::int64_t level,
                                                     const std::string& type) const {
    return query(*store_,
                 "SELECT roundTime FROM GameRecords WHERE user_name = ? AND level = ? AND type = ? "
                 "ORDER BY roundTime, id",
                 {user, level, type}, readFirstInt);
}

std::vector<std::int64_t> Database::getRoundNumRepaid(const std::string& user, std::int64_t level,
                                                      const std::string& type,
                                                      std::int64_t round) const {
    return query(*store_,
                 "SELECT round FROM GameRecords WHERE user_name = ? AND level = ? AND type = ? "
                 "AND round = ? ORDER BY id",
                 {user, level, type, round}, readFirstInt);
}

std::vector<std::int64_t> Database::getGameTimer(const std::string& user) const {
    return query(*store_, "SELECT game_time FROM GAMETIMER WHERE user_name = ?", {user},
                 readFirstInt);
}

std::vector<std::int64_t> Database::getCurrentUserTotalTime(const std::string& user) const {
    return getGameTimer(user);
}

void Database::setGameTimer(const std::string& user, std::int64_t seconds,
                            std::optional<std::int64_t> flag) const {
    // The read and the write share one transaction, so a second writer cannot slip between.
    Connection db(*store_);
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
    execute(*store_, "DELETE FROM GAMETIMER WHERE user_name = ?", {user});
}

std::vector<std::int64_t> Database::getTenMinutesTimeOver(const std::string& user) const {
    return query(*store_, "SELECT timeFlag FROM GAMETIMER WHERE user_name = ?", {user},
                 readFirstInt);
}

void Database::setTenMinutesTimeOver(const std::string& user, std::int64_t flag) const {
    execute(*store_, "UPDATE GAMETIMER SET timeFlag = ? WHERE user_name = ?", {flag, user});
}

std::optional<std::int64_t> Database::getUserTimeStatus(const std::string& user) const {
    return first(
        query(*store_, "SELECT status FROM UserDetails WHERE user_name = ?", {user}, readFirstInt));
}

std::vector<std::int64_t> Database::getSavegameLevel(const std::string& user) const {
    return query(*store_, "SELECT level FROM GameRecords WHERE user_name = ? ORDER BY id", {user},
                 readFirstInt);
}

void Database::updateUserTimeStatus(std::int64_t status, const std::string& user) const {
    execute(*store_, "UPDATE UserDetails SET status = ? WHERE user_name = ?", {status, user});
}

std::vector<GameRecord> Database::getUserGameRecords(const std::string& user,
                                                     std::int64_t level) const {
    return query(*store_, TGP_RECORD_COLUMNS "WHERE user_name = ? AND level = ? ORDER BY id",
                 {user, level}, readRecord);
}

std::vector<GameRecord> Database::getFullRecordsOfUser(const std::string& user,
                                                       std::int64_t level) const {
    return getUserGameRecords(user, level);
}

std::vector<std::int64_t> Database::getGameTimeFromRecords(const std::string& user,
                                                           std::int64_t level, std::int64_t round,
                                                           const std::string& type) const {
    return query(*store_,
                 "SELECT finalTime FROM GameRecords WHERE user_name = ? AND level = ? "
                 "AND round = ? AND type = ? ORDER BY id",
                 {user, level, round, type}, readFirstInt);
}

std::vector<GameRecord> Database::getUserFortrophy() const {
    return query(*store_, TGP_RECORD_COLUMNS "WHERE round = 3 ORDER BY id", {}, readRecord);
}

void Database::deleteBestTimePreviousUser(const std::string& user) const {
    resetGameTimer(user);
}

} // namespace tgp
