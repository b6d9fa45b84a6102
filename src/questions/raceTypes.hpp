#pragma once
// The ladder of race types and the round table each of them races by.

#include <optional>
#include <string>
#include <string_view>

namespace tgp {

enum class RaceType { InOrder, Random, Missing };
enum class Medal { Bronze, Silver, Gold };

inline constexpr int roundsPerRaceType = 3;

struct RaceTypeInfo {
    RaceType type;
    std::string_view id;        // "InOrder": the currentOrder parameter and the type column
    std::string_view shownName; // "In Order"
    Medal medal;
    bool shuffled;      // asked in a shuffled order rather than the set's order
    bool missingNumber; // asked as "? x t = p"
};

const RaceTypeInfo& raceTypeInfo(RaceType type);
std::string raceTypeId(RaceType type);
// Texts that are no race type id (a stored row written by hand, a bad parameter) give none.
std::optional<RaceType> parseRaceType(std::string_view id);
// The race type the race moves on to after its final; none after Missing.
std::optional<RaceType> nextRaceType(RaceType type);
// The race type whose final opens this one; none for InOrder, which is always open.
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
