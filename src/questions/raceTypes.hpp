#pragma once
// The race types as data, one row each: the three of the ladder and the practice race of
// a child's tricky facts, with the round table each of them races by.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tgp {

enum class RaceType { InOrder, Random, Missing, Practice };
enum class Medal { Bronze, Silver, Gold };

inline constexpr int roundsPerRaceType = 3;

// Where a race's questions come from.
enum class QuestionSource {
    LevelSet,    // the question set of its level and round
    TrickyFacts, // the child's facts most worth practising, drawn from the answers
};

// What a question answered wrongly twice does to the race.
enum class AnswerRule {
    SkipLoses, // the race is lost at the next tick, and so is a race out of time
    // The fact comes back later in the race, as does one right but not yet quick, and the
    // clock only counts.
    MissReturns,
};

struct RaceTypeInfo {
    RaceType type;
    std::string_view id;        // "InOrder": the currentOrder parameter and the type column
    std::string_view shownName; // "In Order"
    std::optional<Medal> medal; // none for a race that wins nothing
    QuestionSource questions;
    bool shuffled;      // asked in a shuffled order rather than the set's order
    bool missingNumber; // asked as "? x t = p"
    AnswerRule answers;
    std::array<int, roundsPerRaceType> times; // seconds, by round
    // A race on the ladder stores its wins, opens rounds and race types, and earns trophies
    // and best times; one off it only counts its answers and its racing time.
    bool onLadder;
};

const RaceTypeInfo& raceTypeInfo(RaceType type);
std::string raceTypeId(RaceType type);
// Texts that are no race type id (a stored row written by hand, a bad parameter) give none.
std::optional<RaceType> parseRaceType(std::string_view id);
// The race type the race moves on to after its final; none after Missing, or off the ladder.
std::optional<RaceType> nextRaceType(RaceType type);
// The race type whose final opens this one; none for InOrder, which is always open, and
// for a race off the ladder.
std::optional<RaceType> previousRaceType(RaceType type);

std::string_view medalName(Medal medal); // "bronze", "silver", "gold"
char medalLetter(Medal medal);           // 'b', 's', 'g' in picture names

// One entry of a race type's round table (position, randomNum, missingNum).
struct RoundRecord {
    std::string id; // the race type id
    int round = 1;
    int cycle = 1;
    int time = 75; // seconds
    bool operator==(const RoundRecord&) const = default;
};

// Rounds outside 1..3 are taken as the nearest round.
RoundRecord getRoundRecord(RaceType type, int round);

} // namespace tgp
