#pragma once
// The question sets the races draw from, generated from the one rule they follow.

#include "questions/raceTypes.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tgp {

inline constexpr int multipliersPerRound = 4;

struct QuestionRecord {
    std::string id; // the record's position in its set, "1" upwards
    int que1 = 0;   // the table
    // The multiplier; none in missing-number sets, where the question shows "?".
    std::optional<int> que2;
    int ans = 0; // the product
    // The multiplier the player must find; missing-number sets only.
    std::optional<int> missAns;

    std::string que2Text() const; // "4" or "?"
    bool operator==(const QuestionRecord&) const = default;
};

// The set a race of this type, level and round asks from; the round matters only to
// In Order races at a table group. Levels and rounds out of range are taken as the nearest.
const std::vector<QuestionRecord>& getQuestionSet(RaceType type, int level, int round);
// "4 x 3 =" (multiplier first), or "? x 3 = 12" for missing-number races.
std::string getQuestionText(RaceType type, const QuestionRecord& question);
int getCorrectAnswer(RaceType type, const QuestionRecord& question);

} // namespace tgp
