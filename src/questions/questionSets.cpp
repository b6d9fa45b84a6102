#include "questions/questionSets.hpp"

#include "questions/levels.hpp"

#include <algorithm>
#include <array>

namespace tgp {

namespace {

// A family of sets: every level's In Order sets by round, its shuffled set and its
// missing-number set.
struct LevelSets {
    std::array<std::vector<QuestionRecord>, roundsPerRaceType> inOrder;
    std::vector<QuestionRecord> random;
    std::vector<QuestionRecord> missing;
};

void add(std::vector<QuestionRecord>& set, int table, int multiplier, bool missing) {
    QuestionRecord record;
    record.id = std::to_string(set.size() + 1);
    record.que1 = table;
    record.ans = table * multiplier;
    if (missing) {
        record.missAns = multiplier;
    } else {
        record.que2 = multiplier;
    }
    set.push_back(std::move(record));
}

// Round r of a table group covers the multipliers 4r-3 .. 4r, every table in turn.
void addRound(std::vector<QuestionRecord>& set, const std::vector<int>& tables, int round,
              bool missing) {
    const int first = multipliersPerRound * (round - 1) + 1;
    for (int table : tables) {
        for (int k = first; k < first + multipliersPerRound; ++k) {
            add(set, table, k, missing);
        }
    }
}

LevelSets buildLevel(int level) {
    LevelSets sets;
    const std::vector<int> tables = levelTables(level);
    for (int round = 1; round <= roundsPerRaceType; ++round) {
        // For a single table the three rounds one after the other are 1..12 in order.
        addRound(sets.random, tables, round, false);
        addRound(sets.missing, tables, round, true);
        if (isTableGroup(level)) {
            addRound(sets.inOrder[static_cast<std::size_t>(round - 1)], tables, round, false);
        }
    }
    if (!isTableGroup(level)) {
        sets.inOrder.fill(sets.random);
    }
    return sets;
}

const std::array<LevelSets, levelCount>& allSets() {
    static const std::array<LevelSets, levelCount> sets = [] {
        std::array<LevelSets, levelCount> built;
        for (int level = 1; level <= levelCount; ++level) {
            built[static_cast<std::size_t>(level - 1)] = buildLevel(level);
        }
        return built;
    }();
    return sets;
}

} // namespace

std::string QuestionRecord::que2Text() const {
    return que2 ? std::to_string(*que2) : "?";
}

const std::vector<QuestionRecord>& getQuestionSet(RaceType type, int level, int round) {
    const auto& sets = allSets()[static_cast<std::size_t>(std::clamp(level, 1, levelCount) - 1)];
    switch (type) {
    case RaceType::InOrder:
        return sets.inOrder[static_cast<std::size_t>(std::clamp(round, 1, roundsPerRaceType) - 1)];
    case RaceType::Random:
        return sets.random;
    case RaceType::Missing:
        return sets.missing;
    case RaceType::Practice:
        // A practice race draws its own questions from the child's answers.
        break;
    }
    return sets.random;
}

std::string getQuestionText(RaceType type, const QuestionRecord& question) {
    const std::string table = std::to_string(question.que1);
    if (raceTypeInfo(type).missingNumber) {
        return question.que2Text() + " x " + table + " = " + std::to_string(question.ans);
    }
    return question.que2Text() + " x " + table + " =";
}

int getCorrectAnswer(RaceType type, const QuestionRecord& question) {
    if (raceTypeInfo(type).missingNumber) {
        return question.missAns.value_or(question.ans);
    }
    return question.ans;
}

} // namespace tgp
