#include "parents/mastery.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"
#include "support/TimeZone.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tgp {
namespace {

// The corner reads a child's rows through the table's index and the rows still kept in
// memory; what it shows must be what the whole rows say.
AnswerRow row(const std::string& user, std::int64_t i) {
    return {.user_name = user,
            .que1 = i % 12 + 1,
            .que2 = i / 12 % 12 + 1,
            .type = "Random",
            .level = i % 12 + 1,
            .round = 2,
            .firstTap = i % 5 != 0,
            .wrongTaps = i % 5 == 0 ? 1 : 0,
            .ms = 800 + i * 37 % 4000,
            .skipped = i % 11 == 0,
            .answeredAt =
                (i % 3 ? "2026-12-2" : "2026-12-1") + std::to_string(i % 10) + "T10:00:00+00:00"};
}

void expectSameGrid(const FactGrid& got, const FactGrid& want, const std::string& name) {
    for (std::size_t a = 0; a < got.size(); ++a) {
        for (std::size_t b = 0; b < got[a].size(); ++b) {
            const FactStats &g = got[a][b], &w = want[a][b];
            EXPECT_EQ(g.tries, w.tries) << name << " " << a + 1 << "x" << b + 1;
            EXPECT_EQ(g.firstTapRight, w.firstTapRight) << name << " " << a + 1 << "x" << b + 1;
            EXPECT_EQ(g.medianMs, w.medianMs) << name << " " << a + 1 << "x" << b + 1;
            EXPECT_EQ(g.mastery, w.mastery) << name << " " << a + 1 << "x" << b + 1;
        }
    }
}

TEST(CornerRowsTest, TheCornerSeesWhatTheAnswerRowsSay) {
    const test::TimeZone zone("UTC");
    const struct Case {
        const char* name;
        int stored;     // rows of Ann that reach the table
        int kept;       // rows of Ann after them, still in memory
        int otherChild; // rows of Bob among the first of them
    } cases[] = {
        {"no rows", 0, 0, 0},
        {"few tries", 5, 0, 0},
        {"many tries", 3000, 0, 0},
        {"kept rows not yet stored", 0, 30, 0},
        {"stored and kept", 1500, 200, 0},
        {"two children", 800, 40, 600},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        Database db(dir.file("maths.sqlite"));
        db.loadDB();
        const AnswerLog log(db);
        std::vector<AnswerRow> ann;
        for (int i = 0; i < c.stored + c.kept; ++i) {
            if (i == c.stored) {
                log.storeAnswers();
            }
            ann.push_back(row("Ann", i));
            log.saveAnswer(ann.back());
            // The other child races between Ann's races, so their rows interleave.
            if (i < c.otherChild) {
                log.saveAnswer(row("Bob", i * 7 + 3));
            }
        }
        if (c.kept == 0) {
            log.storeAnswers();
        }

        const std::vector<AnswerTry> tries = log.triesOf("Ann");
        ASSERT_EQ(tries.size(), ann.size()) << c.name;
        for (std::size_t i = 0; i < tries.size(); ++i) {
            EXPECT_EQ(tries[i], tryOf(ann[i])) << c.name << " row " << i;
        }
        expectSameGrid(factGrid(tries), factGrid(ann), c.name);
        const std::int64_t christmasEve = 1798110733;
        const auto days = minutesPerDay(tries, christmasEve, 14);
        const auto want = minutesPerDay(ann, christmasEve, 14);
        ASSERT_EQ(days.size(), want.size()) << c.name;
        for (std::size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(days[i].date, want[i].date) << c.name;
            EXPECT_EQ(days[i].ms, want[i].ms) << c.name << " " << days[i].date;
        }
        EXPECT_EQ(log.triesOf("Bob").size(), static_cast<std::size_t>(c.otherChild)) << c.name;
    }
}

} // namespace
} // namespace tgp
