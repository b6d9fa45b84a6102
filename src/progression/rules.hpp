#pragma once
// Progress at a level, worked out afresh from the player's stored won races each time a
// screen or the race asks: nothing of it is stored on its own.

#include "questions/raceTypes.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tgp {

class Database;

// Seconds of racing after which the next race start shows the ten-minute notice (more
// than this, not equal).
inline constexpr std::int64_t racingAllowanceSeconds = 600;

enum class RaceOutcome { ThroughToNextRound, Trophy, NewRecord };

// InOrder always; Random and Missing once the final of the race type before is won.
bool raceTypeOpen(const Database& db, const std::string& player, int level, RaceType type);
// Round 1 as the race type; rounds 2 and 3 once the round before is won.
bool roundOpen(const Database& db, const std::string& player, int level, RaceType type, int round);
// The round after the highest won, or the final again once it is won.
int nextRound(const Database& db, const std::string& player, int level, RaceType type);
bool trophyHeld(const Database& db, const std::string& player, int level, RaceType type);
// The smallest round time of any round; none without a won race.
std::optional<std::int64_t> bestRoundTime(const Database& db, const std::string& player, int level,
                                          RaceType type);
// The limit of the next race: its round's time, or the best round time once the trophy
// is held (a best of 0 never replaces it).
std::int64_t timeLimit(const Database& db, const std::string& player, int level, RaceType type);
// Which result a won race earns; asked right after the race's row is stored.
RaceOutcome raceOutcome(const Database& db, const std::string& player, int level, RaceType type);
// The best trophy held at each level that has one, gold first; read in one query, as the
// home screen shows every level at once.
std::map<int, Medal> levelTrophies(const Database& db, const std::string& player);
// Which trophies the player holds at each level that has one, by Medal: bronze, silver, gold.
std::map<int, std::array<bool, 3>> trophiesByLevel(const Database& db, const std::string& player);
// The player's racing time as minutes and seconds; "00:00" without a racing-time row.
std::string racingTimeShown(const Database& db, const std::string& player);

} // namespace tgp
