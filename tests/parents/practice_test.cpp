#include "parents/practice.hpp"
#include "platform/headless/HeadlessClock.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tgp {
namespace {

// Tries of one fact as letters: Q right first tap and quick, L right first tap but slow,
// W right after a wrong tap, S skipped.
void add(std::vector<AnswerRow>& rows, int que1, int que2, const std::string& kinds) {
    for (const char k : kinds) {
        rows.push_back({.user_name = "Ann",
                        .que1 = que1,
                        .que2 = que2,
                        .type = "Random",
                        .level = que1,
                        .round = 1,
                        .firstTap = k == 'Q' || k == 'L',
                        .wrongTaps = k == 'W'   ? 1
                                     : k == 'S' ? 2
                                                : 0,
                        .ms = k == 'L' ? 5000 : 1000,
                        .skipped = k == 'S',
                        .answeredAt = "2026-12-24T10:00:00+00:00"});
    }
}

// Every fact of a table, so that known facts are plenty.
void knownTable(std::vector<AnswerRow>& rows, int table) {
    for (int m = 1; m <= factsPerSide; ++m) {
        add(rows, table, m, "QQQ");
    }
}

std::string name(const QuestionRecord& q) {
    return std::to_string(q.que1) + "x" + std::to_string(q.que2.value_or(0));
}

std::vector<std::string> drawn(const std::vector<AnswerRow>& rows) {
    HeadlessClock random(7);
    std::vector<std::string> out;
    for (const QuestionRecord& q : practiceQuestions(factGrid(rows), random)) {
        EXPECT_EQ(q.ans, q.que1 * q.que2.value_or(0));
        EXPECT_EQ(q.missAns, std::nullopt) << "practice asks in the normal form";
        EXPECT_EQ(q.id, std::to_string(out.size() + 1));
        out.push_back(name(q));
    }
    return out;
}

struct DrawCase {
    const char* name;
    std::function<void(std::vector<AnswerRow>&)> answers;
    // At each place, what kind of fact stands there (by the letters below), or '*' for any.
    std::string kinds;
    std::vector<std::string> first; // the facts expected among the weak places, in order
};

// L learning, S slow, U unseen of a table raced, T too soon to say, K known.
char kindOf(const FactGrid& grid, const std::string& fact) {
    const auto x = fact.find('x');
    const int a = std::stoi(fact.substr(0, x)), b = std::stoi(fact.substr(x + 1));
    switch (grid[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)].mastery) {
    case Mastery::Learning:
        return 'L';
    case Mastery::Slow:
        return 'S';
    case Mastery::NotSeen:
        return 'U';
    case Mastery::TooSoon:
        return 'T';
    case Mastery::Known:
        break;
    }
    return 'K';
}

TEST(PracticeDraw, WeakFactsFirstWithKnownOnesMixedIn) {
    const std::vector<DrawCase> cases{
        {"learning before slow before unseen, three known among them",
         [](auto& rows) {
             knownTable(rows, 2);
             add(rows, 7, 8, "SSW"); // learning, 0 of 3
             add(rows, 6, 7, "QSS"); // learning, 1 of 3
             add(rows, 9, 6, "LLL"); // slow
             for (int m = 1; m <= 9; ++m) {
                 add(rows, 3, m, "QQQ");
             }
         },
         "KLLSKUUUKUUU",
         {"7x8", "6x7", "9x6"}},
        {"fewer weak facts than twelve: known facts fill the rest",
         [](auto& rows) {
             for (int m = 1; m <= factsPerSide; ++m) {
                 add(rows, 5, m, m == 7 ? "WWW" : m == 8 ? "S" : "QQQ");
             }
         },
         "KLLKKKKKKKKK",
         {"5x7", "5x8"}},
        {"more weak facts than twelve: still three known",
         [](auto& rows) {
             add(rows, 2, 2, "QQQ");
             add(rows, 3, 3, "QQ"); // too soon to say counts with the known
             add(rows, 4, 4, "QQQ");
             for (int m = 1; m <= factsPerSide; ++m) {
                 add(rows, 8, m, "S");
             }
         },
         "TLLLKLLLKLLL",
         {}},
        {"the places of known facts go to those too soon to say first",
         [](auto& rows) {
             knownTable(rows, 2);
             add(rows, 3, 3, "QQ");
             add(rows, 4, 4, "L");
             for (int m = 1; m <= factsPerSide; ++m) {
                 add(rows, 8, m, "S");
             }
         },
         "TLLLTLLLKLLL",
         {}},
        {"a child with no answers yet practises 1, 2 and 10", [](auto&) {}, "UUUUUUUUUUUU", {}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AnswerRow> rows;
        c.answers(rows);
        const FactGrid grid = factGrid(rows);
        const std::vector<std::string> facts = drawn(rows);
        ASSERT_EQ(facts.size(), practice::questions);
        std::string kinds;
        std::vector<std::string> weak;
        for (const std::string& f : facts) {
            kinds += kindOf(grid, f);
            if (kinds.back() != 'K' && kinds.back() != 'T') {
                weak.push_back(f);
            }
        }
        EXPECT_EQ(kinds, c.kinds);
        if (!c.first.empty()) {
            EXPECT_THAT(std::vector(weak.begin(), weak.begin() + static_cast<long>(c.first.size())),
                        ::testing::ElementsAreArray(c.first));
        }
        EXPECT_EQ(std::set(facts.begin(), facts.end()).size(), facts.size()) << "a fact twice";
    }
}

TEST(PracticeDraw, UnseenFactsComeOnlyFromTablesRaced) {
    std::vector<AnswerRow> rows;
    add(rows, 7, 3, "W");
    add(rows, 12, 1, "QQQ");
    for (const std::string& f : drawn(rows)) {
        EXPECT_TRUE(f.starts_with("7x") || f.starts_with("12x")) << f;
    }
    std::vector<AnswerRow> none;
    for (const std::string& f : drawn(none)) {
        EXPECT_TRUE(f.starts_with("1x") || f.starts_with("2x") || f.starts_with("10x")) << f;
    }
}

} // namespace
} // namespace tgp
