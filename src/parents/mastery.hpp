#pragma once
// What the answer log says a child knows, fact by fact: the parents' corner draws it and
// the export writes it. Nothing here draws or touches the records file.

#include "records/answerLog.hpp"
#include "records/answerSummary.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

// The thresholds of the kinds of fact, in one place.
namespace mastery {
// Only a fact's latest tries count, so a fact learnt late turns "known" and a fact
// forgotten turns back to "learning"; four is about one week of a table's races.
inline constexpr int recentTries = 4;
// Of those, how many must be right at the first tap: three of four forgives one slip of
// the finger but not a guess that happened to land.
inline constexpr int rightNeeded = 3;
// Quick enough to be recalled rather than counted up: a child who adds the table up
// from the start takes longer than this for all but the first few multiples.
inline constexpr std::int64_t quickMs = 3000;
// The summaries keep the tries a fact is judged by.
static_assert(recentTries <= summaryRecentTries);
} // namespace mastery

inline constexpr int factsPerSide = 12; // tables 1 to 12 by multipliers 1 to 12

enum class Mastery {
    NotSeen, // no try yet
    // Every try right at the first tap, but fewer tries than rightNeeded: nothing to judge by.
    TooSoon,
    Learning, // seen, but fewer than rightNeeded of the recent tries right at the first tap
    Slow,     // right at the first tap often enough, but not quickly often enough
    Known,    // rightNeeded of the recent tries right at the first tap and under quickMs
};

struct FactStats {
    int que1 = 0; // the table, 1..12
    int que2 = 0; // the multiplier, 1..12
    int tries = 0;
    int firstTapRight = 0;
    std::int64_t medianMs = 0; // of the tries answered right; 0 when none was
    Mastery mastery = Mastery::NotSeen;
    int answer() const { return que1 * que2; }
};

// One fact's tries, oldest first.
Mastery classify(const std::vector<AnswerRow>& tries);

// Every fact of one child's rows, by [que1 - 1][que2 - 1]. Rows outside the grid are left out.
using FactGrid = std::array<std::array<FactStats, factsPerSide>, factsPerSide>;
FactGrid factGrid(const TriesSummary& tries);
FactGrid factGrid(const std::vector<AnswerRow>& rows);

inline constexpr int masteryKinds = 5;

// The facts most worth practising, hardest first: seen and not known; learning before
// slow, then the smaller share of first-tap rights, then the slower. Facts too soon to say
// are not among them: none of their tries went wrong.
std::vector<FactStats> hardestFacts(const FactGrid& grid, std::size_t count);

struct DayMinutes {
    std::string date; // "2026-12-24", the local day
    std::int64_t ms = 0;
};
// The time spent on questions on each of the `days` local days up to and including the
// day of `nowUnixSeconds`, oldest first. The records keep racing time only as one total,
// so a day's time is the sum of its answer times.
std::vector<DayMinutes> minutesPerDay(const TriesSummary& tries, std::int64_t nowUnixSeconds,
                                      int days);
std::vector<DayMinutes> minutesPerDay(const std::vector<AnswerRow>& rows,
                                      std::int64_t nowUnixSeconds, int days);

// "not seen yet", "tried, too soon to say", "learning", "right but slow", "known"
const char* masteryName(Mastery m);

} // namespace tgp
