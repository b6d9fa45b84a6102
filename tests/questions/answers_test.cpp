#include "questions/answers.hpp"

#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tgp {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr int draws = 2000;

class AnswersTest : public ::testing::Test {
  protected:
    AnswersTest() : random(HeadlessOptions{dir.path().string(), dir.path().string()}) {}
    test::TempDir dir;
    HeadlessPlatform random;
};

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

TEST_F(AnswersTest, NormalWrongAnswersLieInTheirRangesAndDiffer) {
    for (int a = 1; a <= 144; ++a) {
        for (int i = 0; i < 200; ++i) {
            const auto [first, second, third] = getRandomNumbers(random, a);
            ASSERT_TRUE(within(first, a + 1, a + 2)) << a;
            ASSERT_TRUE(within(second, a + 3, a + 5)) << a;
            if (a > 5) {
                ASSERT_TRUE(within(third, a - 4, a + 5)) << a;
            } else {
                ASSERT_TRUE(within(third, a + 6, a + 15)) << a;
            }
            ASSERT_NE(third, a);
            ASSERT_NE(third, first);
            ASSERT_NE(third, second);
        }
    }
}

TEST_F(AnswersTest, ThirdWrongAnswerIsDrawnAgainUntilItDiffers) {
    // a = 6: first 7, second 9, then third draws 6 (a), 7 (first), 9 (second) before 2.
    random.scriptRandom({7, 9, 6, 7, 9, 2});
    EXPECT_THAT(getRandomNumbers(random, 6), ElementsAre(7, 9, 2));
}

TEST_F(AnswersTest, MissingWrongAnswersFollowTheTable) {
    struct Ranges {
        int lo1, hi1, lo2, hi2, lo3, hi3;
    };
    const std::map<int, Ranges> table{
        {6, {7, 8, 9, 10, 1, 5}},   {7, {8, 9, 10, 11, 2, 3}},  {8, {9, 10, 11, 12, 4, 5}},
        {9, {10, 11, 6, 7, 1, 8}},  {10, {11, 12, 6, 7, 3, 5}}, {11, {12, 13, 8, 9, 3, 6}},
        {12, {10, 11, 8, 9, 4, 7}},
    };
    for (int m = 1; m <= 12; ++m) {
        const Ranges r = m <= 5 ? Ranges{m + 1, m + 2, m + 3, m + 4, m + 5, m + 7} : table.at(m);
        bool repeated = false;
        for (int i = 0; i < draws; ++i) {
            const auto [first, second, third] = getRandomNumbersForMissing(random, m);
            ASSERT_TRUE(within(first, r.lo1, r.hi1)) << m;
            ASSERT_TRUE(within(second, r.lo2, r.hi2)) << m;
            ASSERT_TRUE(within(third, r.lo3, r.hi3)) << m;
            ASSERT_NE(first, m);
            ASSERT_NE(second, m);
            ASSERT_NE(third, m);
            repeated = repeated || first == second || second == third || first == third;
        }
        // Only m = 9 lets two wrong answers coincide, and over many draws it does.
        EXPECT_EQ(repeated, m == 9) << m;
    }
}

TEST_F(AnswersTest, AssignAnswersPutsTheCorrectAnswerAtItsPosition) {
    // Position 3; the normal wrong answers of 12 are drawn once: 13, 16, then 10.
    random.scriptRandom({3, 13, 16, 10});
    const QuestionRecord normal = getQuestionSet(RaceType::InOrder, 3, 1)[3]; // 4 x 3
    const AnswerChoice choice = assignAnswers(random, RaceType::InOrder, normal);
    EXPECT_EQ(choice.correctPosition, 3);
    EXPECT_THAT(choice.labels, ElementsAre(13, 16, 12, 10));
}

TEST_F(AnswersTest, MissingButtonsEachTakeTheirOwnFreshDraw) {
    // m = 2 at position 1; buttons 2, 3, 4 take the first, second and third result of three
    // separate calls, each of which draws all three values.
    random.scriptRandom({1, 3, 5, 7, 4, 6, 8, 3, 5, 9});
    const QuestionRecord q = getQuestionSet(RaceType::Missing, 7, 1)[1]; // ? x 7 = 14
    const AnswerChoice choice = assignAnswers(random, RaceType::Missing, q);
    EXPECT_EQ(choice.correctPosition, 1);
    EXPECT_THAT(choice.labels, ElementsAre(2, 3, 6, 9));
}

TEST_F(AnswersTest, CorrectPositionIsRoughlyUniform) {
    std::map<int, int> counts;
    const QuestionRecord q = getQuestionSet(RaceType::Random, 8, 1)[6];
    const int n = 8000;
    for (int i = 0; i < n; ++i) {
        const AnswerChoice choice = assignAnswers(random, RaceType::Random, q);
        ++counts[choice.correctPosition];
        ASSERT_EQ(choice.labels[static_cast<std::size_t>(choice.correctPosition - 1)], q.ans);
        ASSERT_EQ(std::count(choice.labels.begin(), choice.labels.end(), q.ans), 1);
    }
    ASSERT_EQ(counts.size(), 4u);
    for (const auto& [position, count] : counts) {
        EXPECT_NEAR(count, n / 4, n / 20) << position;
    }
}

TEST_F(AnswersTest, OrdersArePermutations) {
    EXPECT_THAT(getOrder(12), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
    EXPECT_THAT(getRandomOrder(random, 1), ElementsAre(1));
    for (int n : {2, 5, 12, 36}) {
        for (int i = 0; i < 200; ++i) {
            std::vector<int> order = getRandomOrder(random, n);
            std::sort(order.begin(), order.end());
            ASSERT_EQ(order, getOrder(n));
        }
    }
}

TEST_F(AnswersTest, ShuffleSwapsEachEntryWithAPartnerFromTheWholeList) {
    // First pass swaps 1<->3, 2<->3, 3<->1; the other eleven swap every entry with itself.
    std::vector<int> script{3, 3, 1};
    for (int pass = 1; pass < 12; ++pass) {
        script.insert(script.end(), {1, 2, 3});
    }
    random.scriptRandom(script);
    EXPECT_THAT(getRandomOrder(random, 3), ElementsAre(2, 1, 3));
}

TEST_F(AnswersTest, ColoursAreAShuffleOfFive) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_THAT(getRandomColors(random, 5), UnorderedElementsAre("1", "2", "3", "4", "5"));
    }
    EXPECT_EQ(getRandomColors(random, 2).size(), 2u);
}

TEST_F(AnswersTest, ColourCursorAdvancesAndWraps) {
    ColourCursor cursor;
    EXPECT_EQ(cursor.cursor(), 1);
    // Scripted colours stay in place (every entry swapped with itself) so the colour
    // names the cursor.
    auto identity = [] {
        std::vector<int> script;
        for (int pass = 0; pass < 12; ++pass) {
            script.insert(script.end(), {1, 2, 3, 4, 5});
        }
        return script;
    };
    random.scriptRandom(identity());
    EXPECT_EQ(cursor.current(random), "1");
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        random.scriptRandom(identity());
        shown.push_back(cursor.advance(random));
    }
    EXPECT_THAT(shown, ElementsAre("2", "3", "4", "5", "1", "2"));
    EXPECT_EQ(cursor.cursor(), 2);
}

} // namespace
} // namespace tgp
