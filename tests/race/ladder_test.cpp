/*
 * Plays races one after another through the overlay answers, checking which race follows which.
 * After the first enter, the answer given to the result overlay opens the next intro, so the
 * recorded intros and overlays grow by one per step. Records pile up in the database along the way
 * and set the round and time to beat of later races.
 */
#include "RaceFixture.hpp"

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using LadderTest = RaceFixture;

struct Step {
    // The first four fields are what the intro must show or the result must repeat; seconds and
    // next are what the test feeds in.
    RaceType type;
    int round;
    std::int64_t timeOut; // the time to beat the intro shows
    int seconds;          // how long the race takes
    RaceOutcome outcome;
    OverlayResult next; // how the result is left
};

TEST_F(LadderTest, FromInOrderRoundOneToAMissingRecord) {
    using enum RaceType;
    using enum RaceOutcome;
    const std::vector<Step> ladder{
        {InOrder, 1, 75, 50, ThroughToNextRound, OverlayResult::playNext},
        {InOrder, 2, 60, 45, ThroughToNextRound, OverlayResult::playNext},
        {InOrder, 3, 45, 40, Trophy, OverlayResult::playNext},
        {Random, 1, 75, 60, ThroughToNextRound, OverlayResult::playNext},
        {Random, 2, 60, 50, ThroughToNextRound, OverlayResult::playNext},
        {Random, 3, 45, 44, Trophy, OverlayResult::playNext},
        {Missing, 1, 75, 30, ThroughToNextRound, OverlayResult::playNext},
        {Missing, 2, 60, 55, ThroughToNextRound, OverlayResult::playNext},
        {Missing, 3, 45, 41, Trophy, OverlayResult::playAgain},
        // Against the best of any Missing round: round 1's 30 s.
        {Missing, 3, 30, 29, NewRecord, OverlayResult::playNext},
    };
    // Entered once only: the other nine races are reached through onOverlayEnded at the end of the
    // loop body.
    enter(InOrder, 5);
    std::int64_t raced = 0;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        const Step& step = ladder[i];
        SCOPED_TRACE(i);
        // Asserted, not expected, because back() below would read a stale or absent intro if the
        // last answer had opened none.
        ASSERT_EQ(view.intros.size(), i + 1);
        const IntroPanel& intro = view.intros.back();
        EXPECT_EQ(intro.type, step.type);
        EXPECT_EQ(intro.round, step.round);
        EXPECT_EQ(intro.timeOut, step.timeOut);
        EXPECT_EQ(intro.level, 5);
        go();
        winIn(step.seconds);
        raced += step.seconds;
        ASSERT_EQ(view.overlays.size(), i + 1);
        EXPECT_EQ(view.overlays.back(),
                  RecordingView::Overlay(RecordingView::Result{
                      step.outcome, {.round = step.round, .type = step.type}}));
        EXPECT_EQ(db.getUsersRecords().back().roundTime, step.seconds);
        // Racing time adds up over the whole ladder, 50, then 95, then 135, up to 444 after the
        // tenth race.
        EXPECT_EQ(racingTime(), raced);
        race.onOverlayEnded(step.next);
    }
    // No race type after Missing: the race scene stays as it is.
    EXPECT_EQ(race.phase(), RacePhase::Won);
    EXPECT_EQ(view.intros.size(), ladder.size());
    EXPECT_EQ(db.getUsersRecords().size(), ladder.size());
    // The last record's total is also 444, since the running total goes on over rounds and race
    // types.
    EXPECT_EQ(db.getUsersRecords().back().finalTime, raced);
}

TEST_F(LadderTest, PlayAgainAfterALossRacesTheSameRound) {
    // A stored Random round 1 makes the next Random race round 2, whose limit is 60 s, so 60 000
    // ms below is just enough to lose.
    db.saveGameRecords(anna, 12, 7, 50, 1, 1, "Random", 50);
    enter(RaceType::Random);
    go();
    advance(60'000);
    ASSERT_EQ(race.phase(), RacePhase::Lost);
    race.onOverlayEnded(OverlayResult::playNext); // not a loss overlay's answer
    EXPECT_EQ(view.intros.size(), 1u);
    race.onOverlayEnded(OverlayResult::playAgain);
    // The same type and round come back from the start: intro panel up, clock at 0 and no seconds
    // marked as added, so the new try can count its own.
    EXPECT_EQ(race.phase(), RacePhase::Intro);
    EXPECT_EQ(race.roundNum(), 2);
    EXPECT_EQ(race.currentOrder(), RaceType::Random);
    EXPECT_EQ(race.elapsedSeconds(), 0);
    EXPECT_FALSE(race.secondsAdded());
}

} // namespace
} // namespace tgp::test
