#include "RaceFixture.hpp"

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using AllowanceTest = RaceFixture;

struct StartCase {
    const char* name;
    std::optional<std::int64_t> gameTime; // none: no racing-time row
    std::int64_t flag;
    RacePhase phase;
    std::int64_t flagAfter;
};

TEST_F(AllowanceTest, StartDecisionByRacingTimeAndFlag) {
    const std::vector<StartCase> cases{
        {"no row", std::nullopt, 1, RacePhase::StartPanel, 1},
        {"600 is not over", 600, 1, RacePhase::Running, 1},
        {"601 with the notice due", 601, 1, RacePhase::AllowanceNotice, 0},
        {"601 after the notice", 601, 0, RacePhase::Running, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.resetGameTimer(anna);
        if (c.gameTime) {
            db.setGameTimer(anna, *c.gameTime, c.flag);
        }
        view = RecordingView{};
        enter(RaceType::InOrder);
        race.onGoRelease();
        EXPECT_FALSE(view.introShown);
        EXPECT_EQ(race.phase(), c.phase);
        EXPECT_EQ(view.startPanelShown, c.phase == RacePhase::StartPanel);
        // The notice covers enabled buttons; only the start panel disables them.
        EXPECT_EQ(view.buttonsEnabled, c.phase != RacePhase::StartPanel);
        EXPECT_EQ(race.clockState() == ClockState::Running, c.phase == RacePhase::Running);
        EXPECT_EQ(racingTime(), c.gameTime.value_or(0));
        EXPECT_EQ(db.getTenMinutesTimeOver(anna), std::vector<std::int64_t>{c.flagAfter});
        if (c.phase == RacePhase::AllowanceNotice) {
            EXPECT_THAT(view.overlays, testing::ElementsAre(AllowanceOver{anna}));
        } else {
            EXPECT_TRUE(view.overlays.empty());
        }
        race.onSceneExit();
    }
}

TEST_F(AllowanceTest, PlayGameStartsTheClockAndKeepsTheNoticeDue) {
    enter(RaceType::InOrder);
    race.onGoRelease();
    advance(5000); // the start panel waits; no time counts
    EXPECT_EQ(race.elapsedSeconds(), 0);
    race.onPlayGameRelease();
    EXPECT_FALSE(view.startPanelShown);
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_EQ(race.phase(), RacePhase::Running);
    advance(3000);
    EXPECT_EQ(race.elapsedSeconds(), 3);
    EXPECT_EQ(db.getGameTimer(anna), std::vector<std::int64_t>{0});
    EXPECT_EQ(db.getTenMinutesTimeOver(anna), std::vector<std::int64_t>{1});
}

TEST_F(AllowanceTest, ContinueRacesOnAndNoFurtherNoticeComes) {
    db.setGameTimer(anna, 590, 1);
    enter(RaceType::InOrder);
    go();
    advance(75'000); // lost on time; the notice waits for the next start
    EXPECT_EQ(racingTime(), 665);
    race.onOverlayEnded(OverlayResult::playAgain);
    race.onGoRelease();
    ASSERT_EQ(race.phase(), RacePhase::AllowanceNotice);
    advance(10'000);
    EXPECT_EQ(race.elapsedSeconds(), 0);
    race.onOverlayEnded(OverlayResult::closedBtnTenMinEndPopUp);
    EXPECT_EQ(race.phase(), RacePhase::Running);
    winIn(20);
    EXPECT_EQ(racingTime(), 685);
    race.onOverlayEnded(OverlayResult::playAgain);
    race.onGoRelease();
    EXPECT_EQ(race.phase(), RacePhase::Running);
}

TEST_F(AllowanceTest, HomeLeavesTheRaceUnstartedAndAddsNothing) {
    db.setGameTimer(anna, 700, 1);
    enter(RaceType::InOrder);
    race.onGoRelease();
    race.onOverlayEnded(OverlayResult::tenminpopuphomebutton);
    EXPECT_EQ(race.phase(), RacePhase::AllowanceNotice);
    EXPECT_EQ(race.clockState(), ClockState::NotStarted);
    advance(3000);
    EXPECT_EQ(racingTime(), 700);
}

} // namespace
} // namespace tgp::test
