#pragma once
// What the parents' corner needs of a child's answer rows, fact by fact, kept beside them
// in AnswerSummary so that the corner never reads years of rows.
//
// A summary is stored in pieces, each covering a child's rows up to the AnswerLog id it
// names: a store of answers adds a piece for the rows it brought, in the same transaction,
// and folds a child's pieces into one once there are many. Rows past the newest piece (an
// older build wrote them, or a store left them for later) are read from the table and
// summarised on the next read. Pieces whose last row is gone (an older build deleted the
// player) or that cannot be read are made again from the rows.

#include "records/answerLog.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tgp {

// How many of a fact's latest tries are kept: what the corner judges a fact by.
inline constexpr std::size_t summaryRecentTries = 4;

struct RecentTry {
    bool firstTap = false;
    std::int64_t ms = 0;
    bool operator==(const RecentTry&) const = default;
};

// Of one fact, every try so far.
struct FactTries {
    std::int64_t tries = 0;
    std::int64_t firstTap = 0;            // right at the first tap
    std::vector<RecentTry> recent;        // the latest, oldest first
    std::vector<std::int64_t> answeredMs; // of each try not skipped, in the order answered

    void add(const AnswerTry& t);
    bool operator==(const FactTries&) const = default;
};

// Of one child, every fact's tries and each local day's answer time.
struct TriesSummary {
    std::map<std::pair<std::int64_t, std::int64_t>, FactTries> facts; // by que1, que2
    std::map<std::string, std::int64_t> msPerDay;                     // by "2026-12-24"

    void add(const AnswerTry& t);
    // The tries of rows answered after this summary's.
    void add(const TriesSummary& later);
    bool operator==(const TriesSummary&) const = default;
};

TriesSummary summaryOf(const std::vector<AnswerRow>& rows);

// The stored form of a piece; a form this build does not know reads as nothing.
std::string encodeSummary(const TriesSummary& s);
std::optional<TriesSummary> decodeSummary(std::string_view bytes);

namespace records {

class Connection;

bool createSummaryTable(Connection& db);
bool deleteSummaryOf(Connection& db, const std::string& user);

// A child's summary as the table says it now: the stored pieces and the rows past them.
struct StoredSummary {
    TriesSummary summary;
    std::int64_t rowsPast = 0; // rows the pieces do not cover yet
    bool stale = false;        // pieces that do not match the rows, left out
};
StoredSummary readSummary(Connection& db, const std::string& user);

// Inside the caller's transaction: a piece for the child's rows past the stored pieces,
// the pieces folded into one once there are many, or made anew from every row when they
// are stale. With a limit, more rows past than that are left for a later call. What could
// not be written is left as it was, and the caller's transaction goes on.
void refreshSummary(Connection& db, const std::string& user, bool stale,
                    std::optional<std::int64_t> limit = std::nullopt);

} // namespace records

} // namespace tgp
