#include "parents/practice.hpp"

#include "questions/answers.hpp"
#include "questions/levels.hpp"

#include <algorithm>
#include <set>

namespace tgp {

namespace {

// The first group is 1, 2 and 10: the tables a child starts with.
constexpr int startingGroup = firstGroupLevel;

std::vector<const FactStats*> shuffled(std::vector<const FactStats*> facts, Clock& random) {
    if (facts.size() < 2) {
        return facts;
    }
    std::vector<const FactStats*> out;
    for (const int at : getRandomOrder(random, static_cast<int>(facts.size()))) {
        out.push_back(facts[static_cast<std::size_t>(at - 1)]);
    }
    return out;
}

const FactStats& cell(const FactGrid& grid, int que1, int que2) {
    return grid[static_cast<std::size_t>(que1 - 1)][static_cast<std::size_t>(que2 - 1)];
}

} // namespace

std::vector<QuestionRecord> practiceQuestions(const FactGrid& grid, Clock& random) {
    std::set<int> tables;
    for (const auto& line : grid) {
        for (const FactStats& f : line) {
            if (f.tries > 0) {
                tables.insert(f.que1);
            }
        }
    }
    if (tables.empty()) {
        const std::vector<int> first = levelTables(startingGroup);
        tables.insert(first.begin(), first.end());
    }

    // Hardest first, as the corner lists them; then the unseen, in no order of their own.
    const std::vector<FactStats> hardest = hardestFacts(grid, factsPerSide * factsPerSide);
    std::vector<const FactStats*> weak, unseen, tooSoon, known;
    for (const FactStats& f : hardest) {
        weak.push_back(&cell(grid, f.que1, f.que2));
    }
    for (const auto& line : grid) {
        for (const FactStats& f : line) {
            if (f.mastery == Mastery::NotSeen && tables.count(f.que1) > 0) {
                unseen.push_back(&f);
            } else if (f.mastery == Mastery::TooSoon) {
                tooSoon.push_back(&f);
            } else if (f.mastery == Mastery::Known) {
                known.push_back(&f);
            }
        }
    }
    for (const FactStats* f : shuffled(unseen, random)) {
        weak.push_back(f);
    }
    // The easy places go to facts too soon to say first: every try of theirs was right, so
    // the child still succeeds, and one more try tells whether the fact is known at all.
    std::vector<const FactStats*> easy = shuffled(tooSoon, random);
    for (const FactStats* f : shuffled(known, random)) {
        easy.push_back(f);
    }

    const std::size_t easyTaken = std::min(
        easy.size(),
        practice::questions - std::min(weak.size(), practice::questions - practice::knownMixed));
    const std::size_t weakTaken = std::min(weak.size(), practice::questions - easyTaken);
    std::vector<QuestionRecord> out;
    std::size_t nextWeak = 0, nextEasy = 0;
    while (out.size() < weakTaken + easyTaken) {
        const bool easyTurn = out.size() % practice::knownEvery == 0 || nextWeak == weakTaken;
        const FactStats& f =
            easyTurn && nextEasy < easyTaken ? *easy[nextEasy++] : *weak[nextWeak++];
        out.push_back({.id = std::to_string(out.size() + 1),
                       .que1 = f.que1,
                       .que2 = f.que2,
                       .ans = f.answer(),
                       .missAns = std::nullopt});
    }
    return out;
}

} // namespace tgp
