#include "records/answerSummary.hpp"

#include "records/Connection.hpp"

#include <algorithm>
#include <limits>

namespace tgp {

namespace {

using records::columnInt;
using records::columnText;
using records::Connection;

// The first byte of a stored piece; a piece of another form is made again from the rows.
constexpr char summaryForm = 1;
// A child's pieces before they are folded into one: a read stays a handful of rows, and a
// fold (which rewrites all of a child's summary) comes once in this many stores.
constexpr std::int64_t maxPieces = 16;

// Every statement names main: while another device's file is attached for a merge, its
// own tables of the same names are never the ones read or written.
constexpr const char* kCreateSummary =
    "CREATE TABLE IF NOT EXISTS main.AnswerSummary (id integer primary key not null, "
    "user_name TEXT NOT NULL, lastAnswer integer NOT NULL, summary BLOB NOT NULL)";
constexpr const char* kIndexSummary = "CREATE INDEX IF NOT EXISTS main.AnswerSummaryOfPlayer ON "
                                      "AnswerSummary (user_name, lastAnswer)";
constexpr const char* kPieces = "SELECT lastAnswer, summary FROM main.AnswerSummary "
                                "WHERE user_name = ? ORDER BY lastAnswer";
// From the corner's index alone.
constexpr const char* kRowsPast =
    "SELECT que1, que2, firstTap, ms, skipped, substr(answeredAt, 1, 10), id "
    "FROM main.AnswerLog WHERE user_name = ? AND id > ? ORDER BY id LIMIT ?";

void putUnsigned(std::string& out, std::uint64_t v) {
    for (; v >= 0x80; v >>= 7) {
        out += static_cast<char>((v & 0x7f) | 0x80);
    }
    out += static_cast<char>(v);
}

void putSigned(std::string& out, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    putUnsigned(out, (u << 1) ^ (v < 0 ? ~std::uint64_t{0} : 0));
}

struct PieceReader {
    std::string_view in;
    std::size_t at = 0;
    bool ok = true;

    std::uint64_t unsignedValue() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(in[at++]);
            v |= std::uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80) == 0) {
                return v;
            }
        }
        ok = false;
        return 0;
    }
    std::int64_t signedValue() {
        const std::uint64_t u = unsignedValue();
        return static_cast<std::int64_t>((u >> 1) ^ (std::uint64_t{0} - (u & 1)));
    }
    // No more than the bytes left could hold, so a damaged piece never asks for gigabytes.
    std::size_t count() {
        const std::uint64_t n = unsignedValue();
        ok = ok && n <= in.size() - at;
        return ok ? static_cast<std::size_t>(n) : 0;
    }
};

// Counts beyond any child's: a piece that holds them is not one this game wrote.
constexpr std::uint64_t maxStoredValue = std::uint64_t{1} << 40;

// A sum that stops at the ends of its type: rows and pieces of a crafted file add up too.
std::int64_t sumOf(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

AnswerTry readTry(sqlite3_stmt* stmt) {
    return {.que1 = columnInt(stmt, 0),
            .que2 = columnInt(stmt, 1),
            .firstTap = columnInt(stmt, 2) != 0,
            .ms = columnInt(stmt, 3),
            .skipped = columnInt(stmt, 4) != 0,
            .day = columnText(stmt, 5)};
}

// Of a row of kPieces.
std::optional<TriesSummary> pieceAt(sqlite3_stmt* stmt) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
    return decodeSummary({bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))});
}

bool hasSummaryTable(Connection& db) {
    std::int64_t found = 0;
    db.run("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = "
           "'AnswerSummary'",
           {}, [&](sqlite3_stmt* stmt) { found = columnInt(stmt, 0); });
    return found > 0;
}

// Player deletions take all of a player's rows: the newest row a piece names is gone
// only when the rows it summarised are.
bool isAnswerOf(Connection& db, std::int64_t id, const std::string& user) {
    std::int64_t found = 0;
    db.run("SELECT count(*) FROM main.AnswerLog WHERE id = ? AND user_name = ?", {id, user},
           [&](sqlite3_stmt* stmt) { found = columnInt(stmt, 0); });
    return found > 0;
}

// The player's rows after the row `after`, at most `limit`; the newest id read goes to last.
bool addRowsPast(Connection& db, const std::string& user, std::int64_t after, std::int64_t limit,
                 TriesSummary& into, std::int64_t& count, std::int64_t& last) {
    return db.run(kRowsPast, {user, after, limit}, [&](sqlite3_stmt* stmt) {
        into.add(readTry(stmt));
        ++count;
        last = columnInt(stmt, 6);
    });
}

bool deletePieces(Connection& db, const std::string& user) {
    return db.run("DELETE FROM main.AnswerSummary WHERE user_name = ?", {user});
}

// The body of refreshSummary, inside its savepoint.
bool refresh(Connection& db, const std::string& user, bool stale, std::int64_t limit) {
    std::int64_t pieces = 0, mark = 0;
    if (!db.run("SELECT count(*), coalesce(max(lastAnswer), 0) FROM main.AnswerSummary "
                "WHERE user_name = ?",
                {user}, [&](sqlite3_stmt* stmt) {
                    pieces = columnInt(stmt, 0);
                    mark = columnInt(stmt, 1);
                })) {
        return false;
    }
    if (stale || (mark > 0 && !isAnswerOf(db, mark, user))) {
        if (!deletePieces(db, user)) {
            return false;
        }
        pieces = mark = 0;
    }
    TriesSummary fresh;
    std::int64_t past = 0, last = mark;
    if (!addRowsPast(db, user, mark, limit == -1 ? -1 : limit + 1, fresh, past, last)) {
        return false;
    }
    if (past == 0 || (limit != -1 && past > limit)) {
        return true;
    }
    if (pieces >= maxPieces) {
        TriesSummary all;
        bool readable = true;
        if (!db.run(kPieces, {user}, [&](sqlite3_stmt* stmt) {
                const auto piece = pieceAt(stmt);
                readable = readable && piece;
                if (piece) {
                    all.add(*piece);
                }
            })) {
            return false;
        }
        if (!readable) {
            return refresh(db, user, true, limit);
        }
        all.add(fresh);
        fresh = std::move(all);
        if (!deletePieces(db, user)) {
            return false;
        }
    }
    const std::string bytes = encodeSummary(fresh);
    return db.run(
        "INSERT INTO main.AnswerSummary (user_name, lastAnswer, summary) VALUES (?, ?, ?)",
        {user, last, records::Blob{bytes}});
}

} // namespace

void FactTries::add(const AnswerTry& t) {
    ++tries;
    firstTap += t.firstTap ? 1 : 0;
    if (recent.size() == summaryRecentTries) {
        recent.erase(recent.begin());
    }
    recent.push_back({t.firstTap, t.ms});
    if (!t.skipped) {
        answeredMs.push_back(t.ms);
    }
}

void TriesSummary::add(const AnswerTry& t) {
    facts[{t.que1, t.que2}].add(t);
    std::int64_t& day = msPerDay[t.day];
    day = sumOf(day, t.ms);
}

void TriesSummary::add(const TriesSummary& later) {
    for (const auto& [fact, theirs] : later.facts) {
        FactTries& ours = facts[fact];
        ours.tries = sumOf(ours.tries, theirs.tries);
        ours.firstTap = sumOf(ours.firstTap, theirs.firstTap);
        ours.recent.insert(ours.recent.end(), theirs.recent.begin(), theirs.recent.end());
        if (ours.recent.size() > summaryRecentTries) {
            ours.recent.erase(ours.recent.begin(),
                              ours.recent.end() - static_cast<std::ptrdiff_t>(summaryRecentTries));
        }
        ours.answeredMs.insert(ours.answeredMs.end(), theirs.answeredMs.begin(),
                               theirs.answeredMs.end());
    }
    for (const auto& [day, ms] : later.msPerDay) {
        std::int64_t& ours = msPerDay[day];
        ours = sumOf(ours, ms);
    }
}

TriesSummary summaryOf(const std::vector<AnswerRow>& rows) {
    TriesSummary s;
    for (const AnswerRow& row : rows) {
        s.add(tryOf(row));
    }
    return s;
}

std::string encodeSummary(const TriesSummary& s) {
    std::string out(1, summaryForm);
    putUnsigned(out, s.facts.size());
    for (const auto& [fact, f] : s.facts) {
        putSigned(out, fact.first);
        putSigned(out, fact.second);
        putUnsigned(out, static_cast<std::uint64_t>(f.tries));
        putUnsigned(out, static_cast<std::uint64_t>(f.firstTap));
        putUnsigned(out, f.recent.size());
        std::uint64_t firstTaps = 0;
        for (std::size_t i = 0; i < f.recent.size(); ++i) {
            firstTaps |= std::uint64_t{f.recent[i].firstTap} << i;
        }
        putUnsigned(out, firstTaps);
        for (const RecentTry& r : f.recent) {
            putSigned(out, r.ms);
        }
        putUnsigned(out, f.answeredMs.size());
        for (const std::int64_t ms : f.answeredMs) {
            putSigned(out, ms);
        }
    }
    putUnsigned(out, s.msPerDay.size());
    for (const auto& [day, ms] : s.msPerDay) {
        putUnsigned(out, day.size());
        out += day;
        putSigned(out, ms);
    }
    return out;
}

std::optional<TriesSummary> decodeSummary(std::string_view bytes) {
    if (bytes.empty() || bytes.front() != summaryForm) {
        return std::nullopt;
    }
    PieceReader in{bytes, 1};
    TriesSummary s;
    for (std::size_t facts = in.count(); in.ok && facts > 0; --facts) {
        const std::int64_t que1 = in.signedValue(), que2 = in.signedValue();
        const auto [at, added] = s.facts.try_emplace({que1, que2});
        FactTries& f = at->second;
        const std::uint64_t tries = in.unsignedValue(), firstTap = in.unsignedValue();
        const std::size_t recent = in.count();
        const std::uint64_t firstTaps = in.unsignedValue();
        in.ok = in.ok && added && tries <= maxStoredValue && firstTap <= tries &&
                recent == std::min<std::uint64_t>(tries, summaryRecentTries);
        f.tries = static_cast<std::int64_t>(tries);
        f.firstTap = static_cast<std::int64_t>(firstTap);
        for (std::size_t i = 0; in.ok && i < recent; ++i) {
            f.recent.push_back({((firstTaps >> i) & 1) != 0, in.signedValue()});
        }
        const std::size_t answered = in.count();
        in.ok = in.ok && answered <= tries;
        for (std::size_t i = 0; in.ok && i < answered; ++i) {
            f.answeredMs.push_back(in.signedValue());
        }
    }
    for (std::size_t days = in.count(); in.ok && days > 0; --days) {
        const std::size_t length = in.count();
        if (!in.ok) {
            break;
        }
        std::string day(bytes.substr(in.at, length));
        in.at += length;
        in.ok = s.msPerDay.try_emplace(std::move(day), in.signedValue()).second && in.ok;
    }
    if (!in.ok || in.at != bytes.size()) {
        return std::nullopt;
    }
    return s;
}

namespace records {

bool createSummaryTable(Connection& db) {
    return db.run(kCreateSummary, {}) && db.run(kIndexSummary, {});
}

bool deleteSummaryOf(Connection& db, const std::string& user) {
    return createSummaryTable(db) && deletePieces(db, user);
}

StoredSummary readSummary(Connection& db, const std::string& user) {
    StoredSummary found;
    std::int64_t mark = 0;
    if (hasSummaryTable(db)) {
        const bool read = db.run(kPieces, {user}, [&](sqlite3_stmt* stmt) {
            const auto piece = pieceAt(stmt);
            found.stale = found.stale || !piece;
            if (piece) {
                found.summary.add(*piece);
                mark = columnInt(stmt, 0);
            }
        });
        found.stale = found.stale || !read || (mark > 0 && !isAnswerOf(db, mark, user));
        if (found.stale) {
            found.summary = {};
            mark = 0;
        }
    }
    std::int64_t last = 0;
    addRowsPast(db, user, mark, -1, found.summary, found.rowsPast, last);
    return found;
}

void refreshSummary(Connection& db, const std::string& user, bool stale,
                    std::optional<std::int64_t> limit) {
    // The rows' own transaction goes on without a summary that could not be written: the
    // next read finds their rows past it.
    if (!db.run("SAVEPOINT summary", {})) {
        return;
    }
    if (!refresh(db, user, stale, limit.value_or(-1))) {
        db.run("ROLLBACK TO summary", {});
    }
    db.run("RELEASE summary", {});
}

} // namespace records

} // namespace tgp
