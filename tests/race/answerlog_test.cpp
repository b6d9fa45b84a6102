#include "RaceFixture.hpp"

#include "records/answerLog.hpp"

#include <gmock/gmock.h>

#include <vector>

namespace tgp::test {
namespace {

using ::testing::IsEmpty;

// One step of a scripted first question: wait ms, tap, open or close help, or leave the
// game for the background and come back.
enum class Do { Wait, Right, Wrong, HelpOpen, HelpClose, Suspend, Resume };
struct Step {
    Do what;
    std::uint64_t ms = 0;
};

// What a scripted first question of an In Order race at table 7 leaves in the answer log.
struct Case {
    const char* name;
    std::vector<Step> steps;
    bool rowWritten;
    bool firstTap = false;
    std::int64_t wrongTaps = 0;
    bool skipped = false;
    std::int64_t ms = 0;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AnswerLogCaseTest : public RaceFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(AnswerLogCaseTest, OneRowPerAnsweredOrSkippedQuestion) {
    const Case& c = GetParam();
    enter(RaceType::InOrder);
    go();
    for (const Step& step : c.steps) {
        switch (step.what) {
        case Do::Wait:
            advance(step.ms);
            break;
        case Do::Right:
            race.onAnswerRelease(race.answers().correctPosition);
            break;
        case Do::Wrong:
            race.onAnswerRelease(wrongButton());
            break;
        case Do::HelpOpen:
            race.onHelpOpen();
            break;
        case Do::HelpClose:
            race.onOverlayEnded(OverlayResult::helpscreenpopup);
            break;
        case Do::Suspend:
            race.onSuspend();
            break;
        case Do::Resume:
            race.onResume();
            break;
        }
    }
    const auto rows = AnswerLog(db).answersOf(anna);
    if (!c.rowWritten) {
        EXPECT_EQ(race.phase(), RacePhase::Lost);
        EXPECT_THAT(rows, IsEmpty());
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    const AnswerRow& r = rows[0];
    EXPECT_EQ(r.user_name, anna);
    EXPECT_EQ(r.que1, 7);
    EXPECT_EQ(r.que2, 1);
    EXPECT_EQ(r.missing, HiddenFactor::None);
    EXPECT_EQ(r.type, "InOrder");
    EXPECT_EQ(r.level, 7);
    EXPECT_EQ(r.round, 1);
    EXPECT_EQ(r.firstTap, c.firstTap);
    EXPECT_EQ(r.wrongTaps, c.wrongTaps);
    EXPECT_EQ(r.skipped, c.skipped);
    EXPECT_EQ(r.ms, c.ms);
    EXPECT_EQ(r.answeredAt.size(), std::string("2026-12-24T11:12:13+00:00").size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerLogCaseTest,
    ::testing::Values(
        Case{"RightFirstTime", {{Do::Wait, 1800}, {Do::Right}}, true, true, 0, false, 1800},
        Case{"OneWrongThenRight",
             {{Do::Wait, 700}, {Do::Wrong}, {Do::Wait, 900}, {Do::Right}},
             true,
             false,
             1,
             false,
             1600},
        Case{"TwoWrongsThenRightWithinTheSkipsHalfSecond",
             {{Do::Wrong}, {Do::Wrong}, {Do::Wait, 300}, {Do::Right}},
             true,
             false,
             2,
             false,
             300},
        Case{"TwoWrongsAndSkipped",
             {{Do::Wait, 2000}, {Do::Wrong}, {Do::Wrong}, {Do::Wait, RaceState::skipDelayMs}},
             true,
             false,
             2,
             true,
             2500},
        Case{"LostOnTimeWithTheQuestionOpen", {{Do::Wrong}, {Do::Wait, 75'000}}, false},
        Case{"HelpTimeIsNotAnswerTime",
             {{Do::Wait, 1000},
              {Do::HelpOpen},
              {Do::Wait, 20'000},
              {Do::HelpClose},
              {Do::Wait, 500},
              {Do::Right}},
             true,
             true,
             0,
             false,
             1500},
        Case{"BackgroundTimeIsNotAnswerTime",
             {{Do::Wait, 1000},
              {Do::Suspend},
              {Do::Wait, 30'000},
              {Do::Resume},
              {Do::Wait, 700},
              {Do::Right}},
             true,
             true,
             0,
             false,
             1700},
        Case{"HelpOverTheBackground",
             {{Do::Wait, 1000},
              {Do::HelpOpen},
              {Do::Suspend},
              {Do::Wait, 9000},
              {Do::Resume},
              {Do::HelpClose},
              {Do::Wait, 400},
              {Do::Right}},
             true,
             true,
             0,
             false,
             1400}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Help opened in the 50 ms before the next question: that question counts from help's end.
TEST_F(RaceFixture, HelpOverTheNextQuestionLeavesItsTimeOut) {
    enter(RaceType::InOrder);
    go();
    race.onAnswerRelease(race.answers().correctPosition);
    race.onHelpOpen();
    advance(10'000);
    race.onOverlayEnded(OverlayResult::helpscreenpopup);
    advance(2000);
    race.onAnswerRelease(race.answers().correctPosition);
    const auto rows = AnswerLog(db).answersOf(anna);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].ms, 2000);
}

TEST_F(RaceFixture, AWholeRaceLeavesItsAnswersAndAMissingNumberRaceSaysWhatWasHidden) {
    enter(RaceType::InOrder);
    go();
    for (int i = 0; i < 5; ++i) {
        answerRight();
    }
    race.onAnswerRelease(wrongButton());
    race.onAnswerRelease(wrongButton());
    advance(RaceState::skipDelayMs);
    answerRight();
    // Lost on time: the rows of the questions done with stay.
    advance(75'000);
    ASSERT_EQ(race.phase(), RacePhase::Lost);
    auto rows = AnswerLog(db).answersOf(anna);
    ASSERT_EQ(rows.size(), 7u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].que2, i + 1);
    }
    EXPECT_TRUE(rows[5].skipped);
    EXPECT_EQ(rows[6].que2, 7);

    db.deleteUserEntry(anna);
    db.insertUser(anna, "user_blue_slow_car");
    for (int round = 1; round <= 3; ++round) {
        for (RaceType type : {RaceType::InOrder, RaceType::Random}) {
            db.saveGameRecords(anna, 12, 4, 40, 1, round, raceTypeId(type), 40);
        }
    }
    enter(RaceType::Missing, 4);
    go();
    const std::string shown = view.questions.back().text; // "? x 4 = 20"
    answerRight();
    rows = AnswerLog(db).answersOf(anna);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].missing, HiddenFactor::Multiplier);
    EXPECT_EQ(rows[0].que1, 4);
    EXPECT_EQ(shown, "? x 4 = " + std::to_string(4 * rows[0].que2));
    EXPECT_EQ(rows[0].type, "Missing");
}

} // namespace
} // namespace tgp::test
