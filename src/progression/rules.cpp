#include "progression/rules.hpp"

#include "questions/timeformat.hpp"
#include "records/database.hpp"

#include <algorithm>
#include <array>
#include <iterator>

namespace tgp {

namespace {

constexpr int finalRound = roundsPerRaceType;

} // namespace

bool raceTypeOpen(const Database& db, const std::string& player, int level, RaceType type) {
    const std::optional<RaceType> before = previousRaceType(type);
    return !before ||
           !db.getGameTypeLockStatus(player, level, raceTypeId(*before), finalRound).empty();
}

bool roundOpen(const Database& db, const std::string& player, int level, RaceType type, int round) {
    if (round <= 1) {
        return raceTypeOpen(db, player, level, type);
    }
    return !db.getGameScoreFromRecords(player, level, round - 1, raceTypeId(type)).empty();
}

int nextRound(const Database& db, const std::string& player, int level, RaceType type) {
    const auto rounds = db.getUnlockedRundNummber(player, level, raceTypeId(type));
    const std::int64_t highest = rounds.empty() ? 0 : rounds.back();
    return highest >= finalRound ? finalRound : static_cast<int>(highest) + 1;
}

bool trophyHeld(const Database& db, const std::string& player, int level, RaceType type) {
    return !db.getTrophyStatus(player, finalRound, raceTypeId(type), level).empty();
}

std::optional<std::int64_t> bestRoundTime(const Database& db, const std::string& player, int level,
                                          RaceType type) {
    const auto times = db.getBestRoundTime(player, level, raceTypeId(type));
    if (times.empty()) {
        return std::nullopt;
    }
    return times.front();
}

std::int64_t timeLimit(const Database& db, const std::string& player, int level, RaceType type) {
    const std::int64_t roundTime = getRoundRecord(type, nextRound(db, player, level, type)).time;
    if (!trophyHeld(db, player, level, type)) {
        return roundTime;
    }
    const std::optional<std::int64_t> best = bestRoundTime(db, player, level, type);
    return best && *best > 0 ? *best : roundTime;
}

RaceOutcome raceOutcome(const Database& db, const std::string& player, int level, RaceType type) {
    const auto finals = db.getRoundNumRepaid(player, level, raceTypeId(type), finalRound);
    if (finals.size() >= 2) {
        return RaceOutcome::NewRecord;
    }
    return finals.empty() ? RaceOutcome::ThroughToNextRound : RaceOutcome::Trophy;
}

std::map<int, std::array<bool, 3>> trophiesByLevel(const Database& db, const std::string& player) {
    std::map<int, std::array<bool, 3>> held;
    for (const GameRecord& r : db.getTrophyStatus(std::nullopt, finalRound, "", 0)) {
        const std::optional<RaceType> type = parseRaceType(r.type);
        // A race off the ladder wins nothing, whatever a row written by hand says.
        if (r.user_name != player || r.round != finalRound || !type ||
            !raceTypeInfo(*type).medal.has_value()) {
            continue;
        }
        held[static_cast<int>(r.level)]
            [static_cast<std::size_t>(raceTypeInfo(*type).medal.value())] = true;
    }
    return held;
}

std::map<int, Medal> levelTrophies(const Database& db, const std::string& player) {
    std::map<int, Medal> medals;
    for (const auto& [level, held] : trophiesByLevel(db, player)) {
        // Gold first: the best trophy of the level is the one shown.
        for (const Medal medal : {Medal::Gold, Medal::Silver, Medal::Bronze}) {
            if (held[static_cast<std::size_t>(medal)]) {
                medals.emplace(level, medal);
                break;
            }
        }
    }
    return medals;
}

std::string racingTimeShown(const Database& db, const std::string& player) {
    const auto rows = db.getGameTimer(player);
    return stringToTimeFormat(rows.empty() ? 0 : rows.front());
}

} // namespace tgp
