#include "records/backups.hpp"

#include "records/Connection.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace tgp {

namespace fs = std::filesystem;
using records::columnText;
using records::DbHandle;

namespace {

constexpr const char* kBackupPrefix = "maths-";
constexpr const char* kBackupSuffix = ".sqlite";
// Pages copied between two looks at the game's writes: about a megabyte.
constexpr int kPagesPerStep = 256;
// The copies together take at most this share of the room the disk has for them.
constexpr std::uintmax_t kShareOfRoom = 4;

void syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

DbHandle openFile(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 2000);
    return db;
}

// Whole-database copy from one open connection to a new file, synced before it is named.
bool copyInto(sqlite3* from, const std::string& temp, std::string& error) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    DbHandle to = openFile(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!to) {
        error = "cannot make " + temp;
        return false;
    }
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from, "main");
    int rc = backup ? SQLITE_OK : sqlite3_errcode(to.get());
    // Between steps the records are free for the game's writes; one of them makes the
    // copy start again, so the copy is always of one committed state.
    while (backup && (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc != SQLITE_DONE) {
            sqlite3_sleep(rc == SQLITE_OK ? 0 : 5);
        }
    }
    if (backup) {
        const int finished = sqlite3_backup_finish(backup);
        rc = rc == SQLITE_DONE ? finished : rc;
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        error = sqlite3_errmsg(to.get());
        to.reset();
        fs::remove(temp, ignored);
        return false;
    }
    to.reset();
    syncPath(temp, O_RDONLY);
    return true;
}

std::vector<fs::path> backupsOldestFirst(const std::string& recordsPath) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(backupsDir(recordsPath), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(kBackupPrefix) && name.ends_with(kBackupSuffix)) {
            found.push_back(it->path());
        }
    }
    // The dates in the names sort as the days do.
    std::sort(found.begin(), found.end());
    return found;
}

// A copy bears the time of the records it was made from, so that a file unchanged since
// is not copied again: every commit changes the records' time.
bool sameTimeAndSize(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool copiedSince(const std::string& recordsPath, const std::vector<fs::path>& copies,
                 struct stat& records) {
    struct stat newest {};
    return ::stat(recordsPath.c_str(), &records) == 0 && !copies.empty() &&
           ::stat(copies.back().c_str(), &newest) == 0 && sameTimeAndSize(records, newest);
}

bool holdsPlayers(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM UserDetails LIMIT 1", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    return error ? 0 : size;
}

// The room for copies: what is free and what the copies take already.
std::uintmax_t roomForCopies(const fs::path& dir, std::uintmax_t copiesBytes) {
    struct statvfs disk {};
    if (::statvfs(dir.c_str(), &disk) != 0) {
        return UINTMAX_MAX;
    }
    return static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize + copiesBytes;
}

// The newest kKeptBackups, fewer where they would take more than their share of the disk;
// the newest is kept whatever its size.
void keepTheNewest(const std::string& recordsPath) {
    std::vector<fs::path> kept = backupsOldestFirst(recordsPath);
    std::uintmax_t total = 0;
    for (const fs::path& p : kept) {
        total += sizeOf(p);
    }
    const std::uintmax_t budget = roomForCopies(backupsDir(recordsPath), total) / kShareOfRoom;
    std::error_code ignored;
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        if (kept.size() - i <= kKeptBackups && total <= budget) {
            break;
        }
        total -= sizeOf(kept[i]);
        fs::remove(kept[i], ignored);
    }
}

// The columns the game reads and writes, per table. UserDetails must be there; a missing
// other table is made by the game's first open.
struct NeededTable {
    const char* name;
    bool required;
    std::vector<const char*> columns;
};

const std::vector<NeededTable>& neededTables() {
    static const std::vector<NeededTable> tables = {
        {"UserDetails", true, {"id", "user_name", "image_name", "status"}},
        {"GameRecords",
         false,
         {"id", "user_name", "score", "level", "ispassed", "finalTime", "cycle", "round", "type",
          "roundTime"}},
        {"GAMETIMER", false, {"id", "user_name", "game_time", "timeFlag"}},
        {"AnswerLog",
         false,
         {"id", "user_name", "que1", "que2", "missing", "type", "level", "round", "firstTap",
          "wrongTaps", "ms", "skipped", "answeredAt"}},
    };
    return tables;
}

std::vector<std::string> rowsOf(sqlite3* db, const std::string& sql, const std::string& bound) {
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, bound.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            rows.push_back(columnText(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Empty when every table the game needs is a table with its columns.
std::string schemaProblem(sqlite3* db) {
    for (const NeededTable& table : neededTables()) {
        const std::vector<std::string> kind =
            rowsOf(db, "SELECT type FROM sqlite_master WHERE name = ?", table.name);
        if (kind.empty()) {
            if (table.required) {
                return std::string("holds no players' records (no table ") + table.name + ")";
            }
            continue;
        }
        if (kind.front() != "table") {
            return std::string("is not the game's records: ") + table.name + " is a " +
                   kind.front() + ", not a table";
        }
        const std::vector<std::string> have =
            rowsOf(db, "SELECT name FROM pragma_table_info(?)", table.name);
        for (const char* column : table.columns) {
            if (std::find(have.begin(), have.end(), column) == have.end()) {
                return std::string("is not the game's records: ") + table.name + " has no column " +
                       column;
            }
        }
    }
    return {};
}

// Why path cannot be read as a file of records without waiting on it; empty when it can.
std::string notARegularFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return "cannot be opened: " + std::string(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        return "is not a regular file";
    }
    return {};
}

// Where the records really are: a link is followed to its target, which must be a
// regular file or not yet exist. Empty, with the reason, when it cannot be used.
std::string recordsTarget(const std::string& recordsPath, std::string& error) {
    std::error_code fsError;
    const fs::file_status own = fs::symlink_status(recordsPath, fsError);
    if (own.type() == fs::file_type::not_found) {
        return recordsPath;
    }
    if (own.type() == fs::file_type::regular) {
        return recordsPath;
    }
    if (own.type() != fs::file_type::symlink) {
        error = recordsPath + " is not a regular file; it is left as it is";
        return {};
    }
    const fs::path target = fs::canonical(recordsPath, fsError);
    if (fsError || !fs::is_regular_file(target, fsError)) {
        error = recordsPath + " is a link to " + fs::read_symlink(recordsPath, fsError).string() +
                ", which is not a records file; it is left as it is";
        return {};
    }
    return target.string();
}

// A journal left by a kill mid-write is played back by opening and reading the file, so
// the old records are whole in the file itself before any side file goes. False when a
// journal is there and could not be played back.
bool settleOldRecords(const std::string& path, std::string& error) {
    std::error_code fsError;
    if (!fs::exists(path, fsError)) {
        return true;
    }
    std::string why;
    if (DbHandle db = openFile(path, SQLITE_OPEN_READWRITE)) {
        if (sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                         nullptr) == SQLITE_OK) {
            return true;
        }
        why = sqlite3_errmsg(db.get());
    }
    // A damaged file with no journal beside it is simply replaced.
    if (!fs::exists(path + "-journal", fsError) && !fs::exists(path + "-wal", fsError)) {
        return true;
    }
    error = path + " has an unfinished write that cannot be played back (" + why +
            "); nothing was changed";
    return false;
}

} // namespace

std::string backupsDir(const std::string& recordsPath) {
    return (fs::path(recordsPath).parent_path() / "backups").string();
}

std::string checkRecords(const std::string& path, bool writable) {
    DbHandle db = openFile(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    if (!db) {
        return "cannot be opened";
    }
    std::string verdict;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        verdict = columnText(stmt, 0);
    } else {
        verdict = sqlite3_errmsg(db.get());
    }
    sqlite3_finalize(stmt);
    // Held by a writer for longer than the wait: in use, which is no sign of damage.
    if (verdict == "ok" || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        return {};
    }
    // One line, however many the check wrote.
    std::replace(verdict.begin(), verdict.end(), '\n', ' ');
    return verdict;
}

bool backUpRecords(const std::string& recordsPath, const std::string& today, std::string& error) {
    const fs::path dir = backupsDir(recordsPath);
    const fs::path target = dir / (kBackupPrefix + today + kBackupSuffix);
    std::error_code fsError;
    if (fs::exists(target, fsError)) {
        return true;
    }
    struct stat records {};
    if (copiedSince(recordsPath, backupsOldestFirst(recordsPath), records)) {
        return true;
    }
    DbHandle from = openFile(recordsPath, SQLITE_OPEN_READONLY);
    if (from && !holdsPlayers(from.get())) {
        return true;
    }
    fs::create_directories(dir, fsError);
    if (fsError || !from) {
        error = "cannot make " + target.string();
        return false;
    }
    if (roomForCopies(dir, 0) / kShareOfRoom < sizeOf(recordsPath)) {
        error = "the disk has too little room for a copy";
        return false;
    }
    const std::string temp = target.string() + ".tmp-" + std::to_string(::getpid());
    if (!copyInto(from.get(), temp, error)) {
        return false;
    }
    const struct timespec times[2] = {records.st_atim, records.st_mtim};
    ::utimensat(AT_FDCWD, temp.c_str(), times, 0);
    fs::rename(temp, target, fsError);
    if (fsError) {
        error = fsError.message();
        fs::remove(temp, fsError);
        return false;
    }
    syncPath(dir, O_RDONLY | O_DIRECTORY);
    keepTheNewest(recordsPath);
    return true;
}

std::optional<std::string> newestGoodBackup(const std::string& recordsPath) {
    const std::vector<fs::path> backups = backupsOldestFirst(recordsPath);
    for (auto it = backups.rbegin(); it != backups.rend(); ++it) {
        if (checkRecords(it->string(), false).empty()) {
            return it->string();
        }
    }
    return std::nullopt;
}

std::string recordsFileProblem(const std::string& path) {
    if (std::string problem = notARegularFile(path); !problem.empty()) {
        return problem;
    }
    DbHandle db = openFile(path, SQLITE_OPEN_READONLY);
    if (!db) {
        return "cannot be opened";
    }
    if (const std::string problem = checkRecords(path, false); !problem.empty()) {
        return "is damaged: " + problem;
    }
    return schemaProblem(db.get());
}

bool restoreRecords(const std::string& recordsPath, const std::string& source, std::string& error) {
    if (const std::string problem = recordsFileProblem(source); !problem.empty()) {
        error = source + " " + problem;
        return false;
    }
    const std::string target = recordsTarget(recordsPath, error);
    if (target.empty()) {
        return false;
    }
    std::error_code ignored;
    fs::create_directories(fs::path(target).parent_path(), ignored);
    const std::string temp = target + ".tmp-restore-" + std::to_string(::getpid());
    {
        DbHandle from = openFile(source, SQLITE_OPEN_READONLY);
        if (!from || !copyInto(from.get(), temp, error)) {
            error = error.empty() ? source + " cannot be opened" : error;
            return false;
        }
    }
    // A write-ahead log left beside the new file would be read into it; a copy that keeps
    // its changes in the file alone never looks for one.
    if (DbHandle copy = openFile(temp, SQLITE_OPEN_READWRITE);
        !copy || sqlite3_exec(copy.get(), "PRAGMA journal_mode = DELETE", nullptr, nullptr,
                              nullptr) != SQLITE_OK) {
        error = "cannot make " + temp;
        ::unlink(temp.c_str());
        return false;
    }
    // From here a kill leaves the old records whole (before the rename) or the new ones.
    if (!settleOldRecords(target, error)) {
        ::unlink(temp.c_str());
        return false;
    }
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        const std::string path = target + side;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = "cannot remove " + path + ": " + std::strerror(errno);
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot replace " + target + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    syncPath(fs::path(target).parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace tgp
