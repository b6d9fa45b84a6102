#include "parents/mastery.hpp"
#include "support/TimeZone.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tgp {
namespace {

// A try as a letter and its time: Q right first tap, W right after a wrong tap, S skipped.
AnswerRow tryOf(char kind, std::int64_t ms, int que1 = 7, int que2 = 8,
                const std::string& at = "2026-12-24T10:00:00+00:00") {
    return {.user_name = "Ann",
            .que1 = que1,
            .que2 = que2,
            .type = "Random",
            .level = que1,
            .round = 1,
            .firstTap = kind == 'Q',
            .wrongTaps = kind == 'Q'   ? 0
                         : kind == 'W' ? 1
                                       : 2,
            .ms = ms,
            .skipped = kind == 'S',
            .answeredAt = at};
}

struct Tries {
    const char* name;
    std::vector<std::pair<char, std::int64_t>> tries; // oldest first
    Mastery expected;
};

TEST(MasteryTest, ACellsColourComesFromItsLatestTries) {
    const Tries cases[] = {
        {"never asked", {}, Mastery::NotSeen},
        {"one quick right is too soon to say", {{'Q', 1200}}, Mastery::TooSoon},
        {"two quick rights are too soon to say", {{'Q', 1200}, {'Q', 1100}}, Mastery::TooSoon},
        {"two slow rights are too soon to say", {{'Q', 5200}, {'Q', 6100}}, Mastery::TooSoon},
        {"one wrong tap says enough", {{'W', 1200}}, Mastery::Learning},
        {"a skip among two tries", {{'Q', 1200}, {'S', 4000}}, Mastery::Learning},
        {"three quick rights", {{'Q', 1200}, {'Q', 900}, {'Q', 2999}}, Mastery::Known},
        {"three rights, one at exactly 3 s", {{'Q', 1200}, {'Q', 900}, {'Q', 3000}}, Mastery::Slow},
        {"three slow rights", {{'Q', 5200}, {'Q', 4100}, {'Q', 6000}}, Mastery::Slow},
        {"one slip among four",
         {{'Q', 1200}, {'W', 2000}, {'Q', 1500}, {'Q', 1000}},
         Mastery::Known},
        {"right after a wrong tap does not count",
         {{'W', 1200}, {'W', 900}, {'Q', 1000}, {'Q', 1000}},
         Mastery::Learning},
        {"early misses are forgotten",
         {{'S', 4000}, {'S', 4000}, {'Q', 1000}, {'Q', 1000}, {'Q', 1000}, {'Q', 1000}},
         Mastery::Known},
        {"known once, then forgotten",
         {{'Q', 1000}, {'Q', 1000}, {'Q', 1000}, {'Q', 1000}, {'S', 4000}, {'S', 4000}},
         Mastery::Learning},
        {"three first-tap rights, one of them quick",
         {{'Q', 1000}, {'W', 900}, {'Q', 5000}, {'Q', 4000}},
         Mastery::Slow},
    };
    for (const Tries& c : cases) {
        std::vector<AnswerRow> rows;
        for (const auto& [kind, ms] : c.tries) {
            rows.push_back(tryOf(kind, ms));
        }
        EXPECT_EQ(classify(rows), c.expected) << c.name;
    }
}

TEST(MasteryTest, TheGridCountsEachFactOnItsOwnAndLeavesOutRowsOffIt) {
    const std::vector<AnswerRow> rows = {
        tryOf('Q', 1000, 3, 4), tryOf('W', 3000, 3, 4),  tryOf('S', 9000, 3, 4),
        tryOf('Q', 2000, 4, 3), tryOf('Q', 1000, 13, 1), tryOf('Q', 1000, 2, 0),
    };
    const FactGrid grid = factGrid(rows);
    const FactStats& f = grid[2][3];
    EXPECT_EQ(f.que1, 3);
    EXPECT_EQ(f.que2, 4);
    EXPECT_EQ(f.answer(), 12);
    EXPECT_EQ(f.tries, 3);
    EXPECT_EQ(f.firstTapRight, 1);
    EXPECT_EQ(f.medianMs, 2000) << "the skip's time is no answer time";
    EXPECT_EQ(f.mastery, Mastery::Learning);
    EXPECT_EQ(grid[3][2].tries, 1) << "4 x 3 is a fact of its own";
    int seen = 0;
    for (const auto& row : grid) {
        for (const FactStats& cell : row) {
            seen += cell.tries > 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(seen, 2);
}

TEST(MasteryTest, HardestFactsComeLearningFirstThenByShareRightThenBySlowness) {
    std::vector<AnswerRow> rows;
    const auto add = [&](int a, int b, const std::string& kinds, std::int64_t ms) {
        for (char k : kinds) {
            rows.push_back(tryOf(k, ms, a, b));
        }
    };
    add(7, 8, "SSW", 5000);   // learning, 0 of 3
    add(6, 7, "QSS", 4000);   // learning, 1 of 3
    add(9, 6, "QQS", 2000);   // learning, 2 of 3, quicker
    add(8, 7, "QQS", 4000);   // learning, 2 of 3, slower
    add(12, 12, "QQQ", 5000); // slow
    add(2, 2, "QQQ", 800);    // known: never listed
    add(3, 3, "QQ", 700);     // too soon to say: not listed either
    add(4, 4, "W", 3000);     // one try, but a wrong tap: learning, 0 of 1
    std::vector<std::string> order;
    for (const FactStats& f : hardestFacts(factGrid(rows), 10)) {
        order.push_back(std::to_string(f.que1) + "x" + std::to_string(f.que2));
    }
    EXPECT_THAT(order, ::testing::ElementsAre("7x8", "4x4", "6x7", "8x7", "9x6", "12x12"));
    EXPECT_EQ(hardestFacts(factGrid(rows), 2).size(), 2u);
    EXPECT_TRUE(hardestFacts(factGrid(TriesSummary{}), 10).empty());
}

TEST(MasteryTest, MinutesPerDayAddUpEachLocalDaysAnswerTimes) {
    test::TimeZone zone("UTC");
    const std::vector<AnswerRow> rows = {
        tryOf('Q', 60'000, 2, 2, "2026-12-24T08:00:00+00:00"),
        tryOf('S', 30'000, 2, 3, "2026-12-24T18:00:00+00:00"),
        tryOf('Q', 90'000, 2, 4, "2026-12-11T09:00:00+00:00"),
        tryOf('Q', 90'000, 2, 5, "2026-12-10T09:00:00+00:00"), // fifteen days back: left out
    };
    const auto days = minutesPerDay(rows, 1798110733, 14); // 2026-12-24 11:12:13 UTC
    ASSERT_EQ(days.size(), 14u);
    EXPECT_EQ(days.front().date, "2026-12-11");
    EXPECT_EQ(days.front().ms, 90'000);
    EXPECT_EQ(days.back().date, "2026-12-24");
    EXPECT_EQ(days.back().ms, 90'000);
    EXPECT_EQ(days[5].ms, 0);
    // Across the end of a month and a change of clocks, one entry per calendar day.
    zone.set("CET-1CEST,M3.5.0,M10.5.0/3");
    const auto march = minutesPerDay(TriesSummary{}, 1774785600, 3); // 2026-03-29 12:00 UTC
    ASSERT_EQ(march.size(), 3u);
    EXPECT_EQ(march[0].date, "2026-03-27");
    EXPECT_EQ(march[1].date, "2026-03-28");
    EXPECT_EQ(march[2].date, "2026-03-29");
}

} // namespace
} // namespace tgp
