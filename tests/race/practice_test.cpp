// The practice race of a child's tricky facts, run as a race of its own kind.

#include "RaceFixture.hpp"
#include "parents/mastery.hpp"

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using ::testing::IsEmpty;

class PracticeTest : public RaceFixture {
  protected:
    PracticeTest() {
        // Anna has raced table 7: 7 x 8 twice wrong, the rest of it known.
        const AnswerLog log(db);
        for (int m = 1; m <= 12; ++m) {
            for (int i = 0; i < (m == 8 ? 2 : 3); ++i) {
                log.saveAnswer({.user_name = anna,
                                .que1 = 7,
                                .que2 = m,
                                .type = "Random",
                                .level = 7,
                                .round = 1,
                                .firstTap = m != 8,
                                .wrongTaps = m == 8 ? 2 : 0,
                                .ms = 1000,
                                .skipped = m == 8,
                                .answeredAt = "2026-12-24T10:00:00+00:00"});
            }
        }
        rowsBefore = log.answersOf(anna).size();
        enter(RaceType::Practice, 1);
        go();
    }
    void miss() {
        race.onAnswerRelease(wrongButton());
        race.onAnswerRelease(wrongButton());
        advance(RaceState::skipDelayMs);
    }
    std::string asked() const { return view.questions.back().text; }

    std::size_t rowsBefore = 0;
};

TEST_F(PracticeTest, AMissedFactComesBackTwoQuestionsLaterAtMostTwice) {
    EXPECT_EQ(race.timeOut(), 120);
    EXPECT_EQ(race.questionSet().size(), 12u);
    // The first place is kept for a known fact; the one fact being learnt comes second.
    answerRight();
    ASSERT_EQ(asked(), "8 x 7 =");
    miss();
    const std::string after1 = asked();
    answerRight();
    answerRight();
    EXPECT_EQ(asked(), "8 x 7 =") << "back after two other questions";
    miss();
    answerRight();
    answerRight();
    EXPECT_EQ(asked(), "8 x 7 =") << "and once more";
    miss();
    // Missed a third time, it waits for another race.
    while (race.phase() == RacePhase::Running) {
        EXPECT_NE(asked(), "8 x 7 =");
        answerRight();
    }
    EXPECT_EQ(race.questionAttempted(), 14);
    EXPECT_NE(after1, "8 x 7 =");
    ASSERT_EQ(view.overlays.size(), 1u);
    const auto* done = std::get_if<PracticeDone>(&view.overlays[0]);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->user, anna);
    ASSERT_EQ(done->facts.size(), 12u);
    EXPECT_EQ(done->facts[1], (PracticeFactResult{7, 8, false}));
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(done->facts[i].nowRight, i != 1) << i;
    }
}

TEST_F(PracticeTest, AFactRightWhenItComesBackIsNowRight) {
    answerRight();
    miss();
    answerRight();
    answerRight();
    ASSERT_EQ(asked(), "8 x 7 =");
    while (race.phase() == RacePhase::Running) {
        answerRight();
    }
    EXPECT_EQ(race.questionAttempted(), 13);
    EXPECT_EQ(std::get<PracticeDone>(view.overlays.at(0)).facts[1],
              (PracticeFactResult{7, 8, true}));
}

// Right is not yet recalled: right only at the second tap, or slower than the corner's
// 3-second mark, brings 7 x 8 back after two other questions as a miss does, until it is
// quick, and at most twice.
TEST(PracticeReturns, AFactRightButNotQuickComesBackUntilItIs) {
    enum class Try { Quick, JustUnderTheMark, Slow, SecondTap };
    struct Race : PracticeTest {
        void TestBody() override {}
        // Races to the end, answering 7 x 8 as `tries` says each time it comes; the times
        // it came.
        std::size_t play(const std::vector<Try>& tries) {
            std::size_t asks = 0;
            int since = 0;
            while (race.phase() == RacePhase::Running) {
                if (asked() != "8 x 7 =") {
                    answerRight();
                    ++since;
                    continue;
                }
                if (asks > 0) {
                    EXPECT_EQ(since, 2) << "back after two other questions";
                }
                if (asks == tries.size()) {
                    ADD_FAILURE() << "asked once too often";
                    return asks;
                }
                switch (tries[asks++]) {
                case Try::Quick:
                    break;
                case Try::JustUnderTheMark:
                    advance(mastery::quickMs - 100);
                    break;
                case Try::Slow:
                    advance(mastery::quickMs);
                    break;
                case Try::SecondTap:
                    race.onAnswerRelease(wrongButton());
                    break;
                }
                answerRight();
                since = 0;
            }
            EXPECT_EQ(race.questionAttempted(), 11 + static_cast<int>(asks));
            return asks;
        }
    };
    using enum Try;
    const struct {
        const char* name;
        std::vector<Try> tries;
        std::size_t asked;
    } cases[] = {
        {"quick at once", {Quick}, 1},
        {"just under the mark", {JustUnderTheMark}, 1},
        {"slow, then quick", {Slow, Quick}, 2},
        {"at the second tap, then quick", {SecondTap, Quick}, 2},
        {"slow each time: back twice and no more", {Slow, Slow, Slow}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Race race;
        EXPECT_EQ(race.play(c.tries), c.asked);
    }
}

TEST_F(PracticeTest, StoresItsAnswersAndTimeAndNothingOfTheLadder) {
    const auto statusBefore = db.getUsers().at(0).status;
    advance(200'000); // past its time: the clock counts on and nothing is lost
    miss();
    advance(3000);
    EXPECT_EQ(race.phase(), RacePhase::Running);
    EXPECT_EQ(view.systemProgress.back(), (std::pair<std::int64_t, std::int64_t>{203, 120}));
    while (race.phase() == RacePhase::Running) {
        answerRight();
    }
    EXPECT_EQ(race.phase(), RacePhase::Won);
    EXPECT_EQ(racingTime(), race.elapsedSeconds());
    EXPECT_GE(racingTime(), 203);
    EXPECT_THAT(db.getUsersRecords(), IsEmpty());
    EXPECT_EQ(db.getUsers().at(0).status, statusBefore) << "no level unlocked";
    const auto rows = AnswerLog(db).answersOf(anna);
    // Twelve, the skipped fact once more, and 7 x 8 once more: it waited 3 s to be answered.
    ASSERT_EQ(rows.size(), rowsBefore + 14);
    for (std::size_t i = rowsBefore; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].type, "Practice");
        EXPECT_EQ(rows[i].level, rows[i].que1) << "each fact at its own table's level";
    }
    // Again: a fresh draw from the answers now stored.
    race.onOverlayEnded(OverlayResult::playAgain);
    EXPECT_EQ(race.phase(), RacePhase::Intro);
    EXPECT_EQ(race.elapsedSeconds(), 0);
}

TEST_F(PracticeTest, BackGoesHomeWithTheSecondsRaced) {
    advance(5000);
    race.onBack();
    EXPECT_EQ(view.log.back(), "home");
    EXPECT_EQ(racingTime(), 5);
}

TEST(PracticeAllowance, TheTenMinuteNoticeComesBeforeAPracticeRaceToo) {
    struct Allowance : RaceFixture {
        void TestBody() override {
            db.setGameTimer(anna, 700, 1);
            enter(RaceType::Practice, 1);
            race.onGoRelease();
            EXPECT_EQ(race.phase(), RacePhase::AllowanceNotice);
            EXPECT_TRUE(std::holds_alternative<AllowanceOver>(view.overlays.at(0)));
        }
    } allowance;
    allowance.TestBody();
}

} // namespace
} // namespace tgp::test
