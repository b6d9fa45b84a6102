#include "questions/levels.hpp"
#include "questions/questionSets.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace tgp {
namespace {

constexpr RaceType allTypes[] = {RaceType::InOrder, RaceType::Random, RaceType::Missing};

// (table, multiplier) of every record, in set order.
std::vector<std::pair<int, int>> pairs(const std::vector<QuestionRecord>& set) {
    std::vector<std::pair<int, int>> out;
    for (const auto& q : set) {
        out.emplace_back(q.que1, q.que2.value_or(q.missAns.value_or(0)));
    }
    return out;
}

// What the rule says a race at (type, level, round) asks, written out independently.
std::vector<std::pair<int, int>> expectedPairs(RaceType type, int level, int round) {
    std::vector<std::pair<int, int>> out;
    if (level <= 12) {
        for (int k = 1; k <= 12; ++k) {
            out.emplace_back(level, k);
        }
        return out;
    }
    const int firstRound = type == RaceType::InOrder ? round : 1;
    const int lastRound = type == RaceType::InOrder ? round : 3;
    for (int r = firstRound; r <= lastRound; ++r) {
        for (int t : levelTables(level)) {
            for (int k = 4 * r - 3; k <= 4 * r; ++k) {
                out.emplace_back(t, k);
            }
        }
    }
    return out;
}

TEST(QuestionSets, EverySetFollowsTheRule) {
    for (RaceType type : allTypes) {
        const bool missing = type == RaceType::Missing;
        for (int level = 1; level <= levelCount; ++level) {
            for (int round = 1; round <= 3; ++round) {
                SCOPED_TRACE(raceTypeId(type) + " level " + std::to_string(level) + " round " +
                             std::to_string(round));
                const auto& set = getQuestionSet(type, level, round);
                ASSERT_EQ(pairs(set), expectedPairs(type, level, round));
                for (std::size_t i = 0; i < set.size(); ++i) {
                    const auto& q = set[i];
                    EXPECT_EQ(q.id, std::to_string(i + 1));
                    EXPECT_EQ(q.que2.has_value(), !missing);
                    EXPECT_EQ(q.missAns.has_value(), missing);
                    EXPECT_EQ(q.ans, q.que1 * q.que2.value_or(q.missAns.value_or(0)));
                    EXPECT_EQ(getCorrectAnswer(type, q), missing ? *q.missAns : q.ans);
                }
            }
        }
    }
}

TEST(QuestionSets, GroupSetsOfThirtySixHoldEveryPairingOnce) {
    for (int level = 13; level <= 16; ++level) {
        for (RaceType type : {RaceType::Random, RaceType::Missing}) {
            const auto p = pairs(getQuestionSet(type, level, 2));
            const std::set<std::pair<int, int>> distinct(p.begin(), p.end());
            EXPECT_EQ(p.size(), 36u);
            EXPECT_EQ(distinct.size(), 36u);
        }
    }
}

TEST(QuestionSets, InOrderGroupRoundTwoTexts) {
    std::vector<std::string> texts;
    for (const auto& q : getQuestionSet(RaceType::InOrder, 13, 2)) {
        texts.push_back(getQuestionText(RaceType::InOrder, q));
    }
    EXPECT_THAT(texts, ::testing::ElementsAre(
                           "5 x 1 =", "6 x 1 =", "7 x 1 =", "8 x 1 =", "5 x 2 =", "6 x 2 =",
                           "7 x 2 =", "8 x 2 =", "5 x 10 =", "6 x 10 =", "7 x 10 =", "8 x 10 ="));
}

TEST(QuestionSets, RandomAsksTheSameSetInEveryRound) {
    EXPECT_EQ(getQuestionSet(RaceType::Random, 5, 1), getQuestionSet(RaceType::Random, 5, 3));
    EXPECT_EQ(getQuestionSet(RaceType::Missing, 14, 1), getQuestionSet(RaceType::Missing, 14, 3));
}

TEST(QuestionSets, TextsAndAnswersByForm) {
    const auto& missing = getQuestionSet(RaceType::Missing, 1, 1);
    EXPECT_EQ(getQuestionText(RaceType::Missing, missing.front()), "? x 1 = 1");
    EXPECT_EQ(getCorrectAnswer(RaceType::Missing, missing.front()), 1);
    EXPECT_EQ(getQuestionText(RaceType::Missing, missing.back()), "? x 1 = 12");
    EXPECT_EQ(getCorrectAnswer(RaceType::Missing, missing.back()), 12);

    const auto& normal = getQuestionSet(RaceType::Random, 3, 1)[3];
    EXPECT_EQ(getQuestionText(RaceType::Random, normal), "4 x 3 =");
    EXPECT_EQ(getCorrectAnswer(RaceType::Random, normal), 12);
}

} // namespace
} // namespace tgp
