#include "questions/raceTypes.hpp"

#include "platform/words.hpp"

#include <algorithm>
#include <array>

namespace tgp {

namespace {

using enum QuestionSource;
using enum AnswerRule;
constexpr std::array<int, roundsPerRaceType> ladderTimes{75, 60, 45};
// Long enough for twelve facts and a few that come back, at a child's pace; the clock car
// waits at the finish after it, since nothing is lost in practice.
constexpr std::array<int, roundsPerRaceType> practiceTimes{120, 120, 120};

// In ladder order; the ladder ends at the first row off it.
constexpr std::array<RaceTypeInfo, 4> raceTypes{{
    {RaceType::InOrder, "InOrder", N_("In Order"), Medal::Bronze, LevelSet, false, false, SkipLoses,
     ladderTimes, true},
    {RaceType::Random, "Random", N_("Random"), Medal::Silver, LevelSet, true, false, SkipLoses,
     ladderTimes, true},
    {RaceType::Missing, "Missing", N_("Missing Number"), Medal::Gold, LevelSet, true, true,
     SkipLoses, ladderTimes, true},
    {RaceType::Practice, "Practice", N_("Practice"), std::nullopt, TrickyFacts, false, false,
     MissReturns, practiceTimes, false},
}};

std::size_t indexOf(RaceType type) {
    return static_cast<std::size_t>(type);
}

} // namespace

const RaceTypeInfo& raceTypeInfo(RaceType type) {
    return raceTypes[indexOf(type)];
}

std::string raceTypeId(RaceType type) {
    return std::string(raceTypeInfo(type).id);
}

std::optional<RaceType> parseRaceType(std::string_view id) {
    for (const auto& info : raceTypes) {
        if (info.id == id) {
            return info.type;
        }
    }
    return std::nullopt;
}

std::optional<RaceType> nextRaceType(RaceType type) {
    const std::size_t next = indexOf(type) + 1;
    if (next == raceTypes.size() || !raceTypes[next].onLadder || !raceTypeInfo(type).onLadder) {
        return std::nullopt;
    }
    return raceTypes[next].type;
}

std::optional<RaceType> previousRaceType(RaceType type) {
    if (indexOf(type) == 0 || !raceTypeInfo(type).onLadder) {
        return std::nullopt;
    }
    return raceTypes[indexOf(type) - 1].type;
}

std::string_view medalName(Medal medal) {
    constexpr std::array<std::string_view, 3> names{"bronze", "silver", "gold"};
    return names[static_cast<std::size_t>(medal)];
}

char medalLetter(Medal medal) {
    return medalName(medal).front();
}

RoundRecord getRoundRecord(RaceType type, int round) {
    round = std::clamp(round, 1, roundsPerRaceType);
    return {raceTypeId(type), round, 1,
            raceTypeInfo(type).times[static_cast<std::size_t>(round - 1)]};
}

} // namespace tgp
