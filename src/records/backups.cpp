#include "records/backups.hpp"

#include "records/Connection.hpp"

#include <fcntl.h>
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
    int rc = backup ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(to.get());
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

bool hasPlayersTable(sqlite3* db) {
    bool found = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = 'UserDetails'", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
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
    if (verdict == "ok") {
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
    fs::create_directories(dir, fsError);
    DbHandle from = openFile(recordsPath, SQLITE_OPEN_READONLY);
    if (fsError || !from) {
        error = "cannot make " + target.string();
        return false;
    }
    const std::string temp = target.string() + ".tmp-" + std::to_string(::getpid());
    if (!copyInto(from.get(), temp, error)) {
        return false;
    }
    fs::rename(temp, target, fsError);
    if (fsError) {
        error = fsError.message();
        fs::remove(temp, fsError);
        return false;
    }
    syncPath(dir, O_RDONLY | O_DIRECTORY);
    std::vector<fs::path> kept = backupsOldestFirst(recordsPath);
    for (std::size_t i = 0; i + kKeptBackups < kept.size(); ++i) {
        fs::remove(kept[i], fsError);
    }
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

bool restoreRecords(const std::string& recordsPath, const std::string& source, std::string& error) {
    DbHandle from = openFile(source, SQLITE_OPEN_READONLY);
    if (!from) {
        error = source + " cannot be opened";
        return false;
    }
    if (const std::string problem = checkRecords(source, false); !problem.empty()) {
        error = source + " is damaged: " + problem;
        return false;
    }
    if (!hasPlayersTable(from.get())) {
        error = source + " holds no players' records";
        return false;
    }
    std::error_code ignored;
    fs::create_directories(fs::path(recordsPath).parent_path(), ignored);
    const std::string temp = recordsPath + ".tmp-restore-" + std::to_string(::getpid());
    if (!copyInto(from.get(), temp, error)) {
        return false;
    }
    for (const char* side : {"-journal", "-wal", "-shm"}) {
        const std::string path = recordsPath + side;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = "cannot remove " + path + ": " + std::strerror(errno);
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), recordsPath.c_str()) != 0) {
        error = "cannot replace " + recordsPath + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    syncPath(fs::path(recordsPath).parent_path(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace tgp
