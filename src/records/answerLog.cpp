#include "records/answerLog.hpp"

#include "platform/files.hpp"
#include "platform/words.hpp"
#include "records/Connection.hpp"
#include "records/answerSummary.hpp"
#include "records/database.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <map>
#include <utility>

namespace tgp {

namespace {

using records::columnInt;
using records::columnText;

constexpr const char* kCreateAnswerLog =
    "CREATE TABLE IF NOT EXISTS AnswerLog (id integer primary key autoincrement not null, "
    "user_name TEXT NOT NULL, que1 integer NOT NULL, que2 integer NOT NULL, "
    "missing integer NOT NULL, type TEXT NOT NULL, level integer NOT NULL, "
    "round integer NOT NULL, firstTap integer NOT NULL, wrongTaps integer NOT NULL, "
    "ms integer NOT NULL, skipped integer NOT NULL, answeredAt TEXT NOT NULL)";
// The corner reads one player's rows at a time, in order, from the index alone: the
// table's pages are never touched. Files from before keep their narrower index too.
constexpr const char* kIndexAnswerLog =
    "CREATE INDEX IF NOT EXISTS AnswerLogCorner ON AnswerLog "
    "(user_name, id, que1, que2, firstTap, ms, skipped, answeredAt)";

// Rows on the side file that go into the table in one transaction: about ten races, so
// that a race's share of the commit's pages and syncs stays small.
constexpr std::size_t storeEveryRows = 240;
// Far more than the rows between two stores; a larger side file is not the game's.
constexpr std::size_t maxSideFileBytes = 16 * 1024 * 1024;

constexpr const char* kAnswersNotStored =
    N_("Some answers could not be saved yet. The game keeps them and tries again.");

constexpr const char* kAnswerColumns = "id, user_name, que1, que2, missing, type, level, round, "
                                       "firstTap, wrongTaps, ms, skipped, answeredAt";

// One row a line, its fields apart by tabs; a name may hold any character.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

void appendLine(std::string& out, const AnswerRow& r) {
    appendEscaped(out, r.user_name);
    for (const std::int64_t n : {r.que1, r.que2, static_cast<std::int64_t>(r.missing)}) {
        out += '\t' + std::to_string(n);
    }
    out += '\t';
    appendEscaped(out, r.type);
    for (const std::int64_t n :
         {r.level, r.round, std::int64_t{r.firstTap}, r.wrongTaps, r.ms, std::int64_t{r.skipped}}) {
        out += '\t' + std::to_string(n);
    }
    out += '\t';
    appendEscaped(out, r.answeredAt);
    out += '\n';
}

bool toInt(std::string_view text, std::int64_t& n) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A line a power cut left half written, or filled with what the disk held, is no row.
std::optional<AnswerRow> parseLine(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab - from));
        if (tab == std::string_view::npos) {
            break;
        }
        from = tab + 1;
    }
    if (fields.size() != 12) {
        return std::nullopt;
    }
    std::int64_t n[9];
    const int numeric[9] = {1, 2, 3, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) {
        if (!toInt(fields[static_cast<std::size_t>(numeric[i])], n[i])) {
            return std::nullopt;
        }
    }
    return AnswerRow{.user_name = unescaped(fields[0]),
                     .que1 = n[0],
                     .que2 = n[1],
                     .missing = n[2] == static_cast<std::int64_t>(HiddenFactor::Multiplier)
                                    ? HiddenFactor::Multiplier
                                    : HiddenFactor::None,
                     .type = unescaped(fields[4]),
                     .level = n[3],
                     .round = n[4],
                     .firstTap = n[5] != 0,
                     .wrongTaps = n[6],
                     .ms = n[7],
                     .skipped = n[8] != 0,
                     .answeredAt = unescaped(fields[11])};
}

// All of it or nothing: a write cut short by a full disk is taken back, so the next line
// never continues a torn one.
bool appendToFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    struct stat before {};
    bool ok = ::fstat(fd, &before) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    if (!ok) {
        [[maybe_unused]] const int ignored = ::ftruncate(fd, before.st_size);
    }
    ::close(fd);
    return ok;
}

void syncFile(const std::string& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

AnswerRow readAnswer(sqlite3_stmt* stmt) {
    AnswerRow r;
    r.id = columnInt(stmt, 0);
    r.user_name = columnText(stmt, 1);
    r.que1 = columnInt(stmt, 2);
    r.que2 = columnInt(stmt, 3);
    r.missing = columnInt(stmt, 4) == static_cast<std::int64_t>(HiddenFactor::Multiplier)
                    ? HiddenFactor::Multiplier
                    : HiddenFactor::None;
    r.type = columnText(stmt, 5);
    r.level = columnInt(stmt, 6);
    r.round = columnInt(stmt, 7);
    r.firstTap = columnInt(stmt, 8) != 0;
    r.wrongTaps = columnInt(stmt, 9);
    r.ms = columnInt(stmt, 10);
    r.skipped = columnInt(stmt, 11) != 0;
    r.answeredAt = columnText(stmt, 12);
    return r;
}

} // namespace

AnswerTry tryOf(const AnswerRow& row) {
    return {.que1 = row.que1,
            .que2 = row.que2,
            .firstTap = row.firstTap,
            .ms = row.ms,
            .skipped = row.skipped,
            .day = row.answeredAt.substr(0, 10)};
}

AnswerLog::AnswerLog(const Database& db) : db_(db) {}

bool AnswerLog::createTable(records::Connection& db) {
    return db.run(kCreateAnswerLog, {}) && db.run(kIndexAnswerLog, {}) &&
           records::createSummaryTable(db);
}

bool AnswerLog::deleteAnswersOf(records::Connection& db, const std::string& user) {
    // Made first, so a file whose table is missing still lets its players be deleted.
    return createTable(db) && db.run("DELETE FROM AnswerLog WHERE user_name = ?", {user}) &&
           records::deleteSummaryOf(db, user);
}

std::string keptAnswersPath(const std::string& recordsPath) {
    return recordsPath + "-answers";
}

void AnswerLog::saveAnswer(const AnswerRow& row) const {
    db_.store_->kept.rows.push_back(row);
}

void AnswerLog::keepAnswersSafe() const {
    db_.store_->kept.syncWanted = true;
}

std::vector<AnswerRow> AnswerLog::answersOf(const std::string& user) const {
    std::vector<AnswerRow> rows = records::query(*db_.store_,
                                                 (std::string("SELECT ") + kAnswerColumns +
                                                  " FROM AnswerLog WHERE user_name = ? ORDER BY id")
                                                     .c_str(),
                                                 {user}, readAnswer);
    for (const AnswerRow& row : db_.store_->kept.rows) {
        if (row.user_name == user) {
            rows.push_back(row);
        }
    }
    return rows;
}

TriesSummary AnswerLog::summaryOf(const std::string& user) const {
    records::Connection db(*db_.store_);
    records::StoredSummary stored = records::readSummary(db, user);
    // Rows an older build wrote, or pieces that no longer match them: made good once.
    if (stored.stale || stored.rowsPast > 0) {
        db.transaction([&] {
            if (!createTable(db)) {
                return false;
            }
            records::refreshSummary(db, user, stored.stale);
            return true;
        });
    }
    for (const AnswerRow& row : db_.store_->kept.rows) {
        if (row.user_name == user) {
            stored.summary.add(tryOf(row));
        }
    }
    return std::move(stored.summary);
}

void AnswerLog::writeAnswers() const {
    records::RecordsStore& store = *db_.store_;
    records::KeptAnswers& kept = store.kept;
    // Records in memory need no side file: they end with the run.
    if (store.memory) {
        if (!kept.rows.empty()) {
            storeAnswers();
        }
        return;
    }
    if (kept.onFile < kept.rows.size()) {
        std::string lines;
        for (std::size_t i = kept.onFile; i < kept.rows.size(); ++i) {
            appendLine(lines, kept.rows[i]);
        }
        if (!appendToFile(keptAnswersPath(store.path), lines)) {
            if (!std::exchange(kept.failureSaid, true)) {
                db_.storeFailed(kAnswersNotStored);
            }
            return;
        }
        kept.onFile = kept.rows.size();
    }
    if (!std::exchange(kept.syncWanted, false) || kept.onFile == 0) {
        return;
    }
    // At the end of a race, so that no tap of a race waits for the store.
    if (kept.onFile >= storeEveryRows) {
        storeAnswers();
    } else {
        syncFile(keptAnswersPath(store.path));
        // Once for a new file, so that a power cut finds its name as well.
        if (!std::exchange(kept.nameSynced, true)) {
            syncFile(std::filesystem::path(store.path).parent_path().string());
        }
    }
}

bool AnswerLog::insertKept(records::Connection& db) const {
    std::map<std::string, std::int64_t> players; // and their rows
    for (const AnswerRow& row : db_.store_->kept.rows) {
        ++players[row.user_name];
        if (!db.run("INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, round, "
                    "firstTap, wrongTaps, ms, skipped, answeredAt) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {row.user_name, row.que1, row.que2, static_cast<std::int64_t>(row.missing),
                     row.type, row.level, row.round, std::int64_t{row.firstTap}, row.wrongTaps,
                     row.ms, std::int64_t{row.skipped}, row.answeredAt})) {
            return false;
        }
    }
    // A player an older build raced long without summaries waits for the corner, so that no
    // store at the end of a race reads years of rows.
    for (const auto& [user, rows] : players) {
        records::refreshSummary(db, user, false, rows + storeEveryRows);
    }
    return true;
}

void AnswerLog::forgetKept() const {
    records::KeptAnswers& kept = db_.store_->kept;
    const bool onFile = kept.onFile > 0;
    kept = {};
    if (onFile) {
        ::unlink(keptAnswersPath(db_.store_->path).c_str());
    }
}

void AnswerLog::storeAnswers() const {
    records::KeptAnswers& kept = db_.store_->kept;
    if (kept.rows.empty()) {
        return;
    }
    records::Connection db(*db_.store_);
    if (db.transaction([&] { return createTable(db) && insertKept(db); })) {
        forgetKept();
        return;
    }
    if (!std::exchange(kept.failureSaid, true)) {
        db_.storeFailed(kAnswersNotStored);
    }
}

void AnswerLog::takeLeftoverAnswers() const {
    records::RecordsStore& store = *db_.store_;
    // They belong to the file that this run does not write; a later run may take them.
    if (store.memory) {
        return;
    }
    const std::string side = keptAnswersPath(store.path);
    const std::optional<std::string> text = readWholeFile(side, maxSideFileBytes);
    if (!text) {
        return;
    }
    std::vector<AnswerRow> found;
    std::size_t whole = 0; // the lines that end
    for (std::size_t end; (end = text->find('\n', whole)) != std::string::npos; whole = end + 1) {
        if (auto row = parseLine(std::string_view(*text).substr(whole, end - whole))) {
            found.push_back(std::move(*row));
        }
    }
    // The next row goes on a line of its own, not onto what a stop left half written.
    if (whole < text->size()) {
        [[maybe_unused]] const int ignored = ::truncate(side.c_str(), static_cast<off_t>(whole));
    }
    // A stop between the store's commit and the side file's removal: its last row is
    // the table's last.
    const std::optional<AnswerRow> last = records::first(records::query(
        store,
        (std::string("SELECT ") + kAnswerColumns + " FROM AnswerLog ORDER BY id DESC LIMIT 1")
            .c_str(),
        {}, readAnswer));
    if (!found.empty() && last) {
        AnswerRow lastKept = found.back();
        lastKept.id = last->id;
        if (lastKept == *last) {
            found.clear();
        }
    }
    store.kept.rows.insert(store.kept.rows.begin(), std::make_move_iterator(found.begin()),
                           std::make_move_iterator(found.end()));
    store.kept.onFile += found.size();
    store.kept.nameSynced = true;
    if (found.empty()) {
        ::unlink(side.c_str());
    }
}

std::string isoLocalTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    char zone[8];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    // %z gives +0100; ISO 8601's extended form wants +01:00.
    const std::string offset(zone, std::strftime(zone, sizeof zone, "%z", &local));
    if (offset.size() != 5) {
        return when;
    }
    return std::string(when) + offset.substr(0, 3) + ":" + offset.substr(3);
}

} // namespace tgp
