/*
 * Drives a race through its event handlers and checks what the view recorded, what the database
 * holds and how much racing time was counted. A race goes from enter (intro panel) through go
 * (clock running) to a win, a loss or Back, while advance moves time on so that clock ticks, the
 * next-question delay and the skip delay fall due. Many cases turn on which of these comes first
 * within a few milliseconds. Throughout, a race's seconds may enter the racing time once only,
 * however the race ends or is interrupted.
 */
#include "RaceFixture.hpp"

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using RaceTest = RaceFixture;

// The first question is already drawn and counted as attempted while the intro panel covers it;
// only the buttons and the clock wait for the start.
TEST_F(RaceTest, SetUpShowsTheFirstQuestionUnderTheIntroPanel) {
    enter(RaceType::InOrder, 13);
    EXPECT_EQ(race.phase(), RacePhase::Intro);
    EXPECT_EQ(race.clockState(), ClockState::NotStarted);
    EXPECT_FALSE(view.buttonsEnabled);
    EXPECT_EQ(view.clockText, "00:00");
    EXPECT_THAT(view.log, ElementsAre("cars Anna 1"));
    EXPECT_THAT(view.systemProgress, ElementsAre(std::pair<std::int64_t, std::int64_t>{0, 75}));
    EXPECT_EQ(view.userProgress, 0);
    ASSERT_EQ(view.intros.size(), 1u);
    EXPECT_EQ(view.intros[0].round, 1);
    EXPECT_EQ(view.intros[0].timeOut, 75);
    EXPECT_EQ(view.intros[0].level, 13);

    ASSERT_EQ(view.questions.size(), 1u);
    const QuestionShown& q = view.questions[0];
    EXPECT_EQ(q.number, 1);
    EXPECT_EQ(q.text, "1 x 1 =");
    // Answer positions count from 1 and labels from 0, hence the minus one. The position is asked
    // of the race instead of being fixed here.
    EXPECT_EQ(q.labels[static_cast<std::size_t>(race.answers().correctPosition - 1)], "1");
    EXPECT_EQ(q.colour.size(), 1u);
    EXPECT_THAT(view.traces,
                ElementsAre("1 x 1 = " + std::to_string(race.answers().correctPosition)));
    EXPECT_EQ(race.questionAttempted(), 1);
    EXPECT_EQ(colours.cursor(), 2);
}

TEST_F(RaceTest, TwelveRightAnswersWinAndStoreTheRace) {
    db.insertUser("Ben", "user_pink_fast_car");
    // Ben's race is there to show that the running total is taken from the last stored record,
    // whoever raced it.
    db.saveGameRecords("Ben", 12, 2, 100, 1, 1, "InOrder", 40); // running total so far 100
    db.unlockUserLevel(anna, 12);
    enter(RaceType::InOrder, 4);
    go();
    ASSERT_EQ(race.phase(), RacePhase::Running);
    winIn(52);

    EXPECT_EQ(race.phase(), RacePhase::Won);
    EXPECT_EQ(race.clockState(), ClockState::Stopped);
    EXPECT_EQ(race.score(), 12);
    EXPECT_EQ(race.questionAttempted(), 12); // no thirteenth question
    EXPECT_EQ(view.userProgress, 12);
    EXPECT_EQ(view.clockText, "00:52");
    const auto rows = db.getUsersRecords();
    ASSERT_EQ(rows.size(), 2u);
    // The total is 152: Ben's 100 plus the 52 s of this race, which also stands alone as the last
    // field.
    EXPECT_EQ(rows[1], (GameRecord{2, anna, 12, 4, 1, 152, 1, 1, "InOrder", 52}));
    // The win leaves status at 4, the level just raced, although level 12 was unlocked beforehand.
    EXPECT_EQ(db.getUserDetails(anna)->status, 4);
    EXPECT_EQ(racingTime(), 52);
    EXPECT_THAT(view.overlays,
                ElementsAre(RecordingView::Result{RaceOutcome::ThroughToNextRound,
                                                  {.round = 1, .type = RaceType::InOrder}}));

    // Closing the result and leaving does not count the race's seconds again.
    race.onOverlayEnded(OverlayResult::closedButton);
    EXPECT_EQ(race.phase(), RacePhase::Closed);
    EXPECT_FALSE(view.buttonsEnabled);
    race.onBack();
    EXPECT_EQ(racingTime(), 52);
    EXPECT_THAT(view.log, testing::Contains("raceSelection"));
}

// Back in the 50 ms between a right answer and the next question: the twelfth answer's
// win is stored, then the race is left; an earlier answer leaves a race not won.
TEST_F(RaceTest, BackJustAfterTheTwelfthRightAnswerKeepsTheWin) {
    // Both passes share one database and one view, so the record count is 0 after the first pass
    // and 1 after the second, and overlays are compared with a count taken just before Back.
    for (const int rightAnswers : {11, 12}) {
        SCOPED_TRACE(rightAnswers);
        enter(RaceType::InOrder, 4);
        go();
        advance(20'000);
        // Gives all but the last right answer; the last is tapped by hand below so that its 50 ms
        // wait is still open when Back comes.
        for (int i = 1; i < rightAnswers; ++i) {
            answerRight();
        }
        race.onAnswerRelease(race.answers().correctPosition);
        // Stops 10 ms short of the next question, so the win has not yet been handled by the delay
        // itself.
        advance(RaceState::nextQuestionDelayMs - 10);
        const std::size_t overlays = view.overlays.size();
        race.onBack();
        // Long enough for a delay left pending to fire; it must neither store a second record nor
        // show an overlay.
        advance(1000);
        const bool won = rightAnswers == 12;
        EXPECT_EQ(db.getUsersRecords().size(), won ? 1u : 0u);
        EXPECT_EQ(view.overlays.size(), overlays) << "Back leaves: no result overlay";
        EXPECT_EQ(view.log.back(), "raceSelection");
        EXPECT_EQ(race.clockState(), ClockState::Stopped);
        race.onSceneExit();
    }
    ASSERT_EQ(db.getUsersRecords().size(), 1u);
    EXPECT_EQ(db.getUsersRecords()[0].roundTime, 20);
    EXPECT_EQ(db.getUserDetails(anna)->status, 4);
    // The lost chance at eleven answers still counts its 20 s, and the won race adds 20 more.
    EXPECT_EQ(racingTime(), 40) << "each race's seconds once";
}

// With no earlier record there is no running total to add to, so the total equals the race's own
// 30 s.
TEST_F(RaceTest, FirstStoredRaceHasItsOwnTimeAsTotal) {
    enter(RaceType::Random, 9);
    go();
    winIn(30);
    ASSERT_EQ(db.getUsersRecords().size(), 1u);
    EXPECT_EQ(db.getUsersRecords()[0].finalTime, 30);
    EXPECT_EQ(db.getUsersRecords()[0].type, "Random");
}

TEST_F(RaceTest, LostOnTimeAtTheTickThatReachesTheLimit) {
    // A stored round 1 at this level makes the race round 2, which allows 60 s instead of 75.
    db.saveGameRecords(anna, 12, 7, 50, 1, 1, "InOrder", 50);
    enter(RaceType::InOrder);
    ASSERT_EQ(race.timeOut(), 60);
    go();
    advance(59'000);
    EXPECT_EQ(race.phase(), RacePhase::Running);
    EXPECT_THAT(view.overlays, IsEmpty());
    // The loss comes when elapsed time equals the limit, not when it passes it: 59 s is still
    // racing, 60 s is lost.
    advance(1000);
    EXPECT_EQ(race.phase(), RacePhase::Lost);
    EXPECT_EQ(race.elapsedSeconds(), 60);
    EXPECT_EQ(view.systemProgress.back(), (std::pair<std::int64_t, std::int64_t>{60, 60}));
    EXPECT_THAT(view.overlays, ElementsAre(LostRace{7}));
    EXPECT_EQ(racingTime(), 60);
    // Just the record saved at the top: a lost race stores none, though its 60 s do go into the
    // racing time.
    EXPECT_EQ(db.getUsersRecords().size(), 1u);
    advance(5000);
    EXPECT_EQ(race.elapsedSeconds(), 60); // no tick after the loss
    EXPECT_EQ(view.overlays.size(), 1u);
}

// Eleven right answers, then a question skipped after two wrong tries.
class SkipTest : public RaceFixture {
  protected:
    // Leaves each test at 1050 ms with a score of 11 and a thirteenth question showing, so the
    // outcome hangs on whether a right answer or the 2000 ms tick comes first.
    void SetUp() override {
        enter(RaceType::InOrder);
        go();
        for (int i = 0; i < 11; ++i) {
            answerRight(); // 550 ms
        }
        race.onAnswerRelease(wrongButton());
        race.onAnswerRelease(wrongButton());
        advance(RaceState::skipDelayMs); // the skip comes at 1050 ms, after the first tick
    }
};

// The set has twelve questions, so attempt 13 shows question 1 again. The skip itself does not end
// the race; the loss is found at the next clock tick, at 1050 + 950 = 2000 ms.
TEST_F(SkipTest, ASkipWrapsToTheFirstQuestionAndLosesAtTheNextTick) {
    EXPECT_EQ(race.questionAttempted(), 13);
    EXPECT_EQ(race.currQuestion(), 1);
    EXPECT_EQ(view.questions.back().number, 1);
    EXPECT_EQ(view.questions.back().text, "1 x 7 =");
    EXPECT_EQ(race.phase(), RacePhase::Running);
    advance(949);
    EXPECT_EQ(race.phase(), RacePhase::Running);
    advance(1); // the tick at 2000 ms
    EXPECT_EQ(race.phase(), RacePhase::Lost);
    // On this loss the last progress pair is {2, 20}, whereas a loss on time ends with the limit
    // in both places, as in {60, 60}.
    EXPECT_EQ(view.systemProgress.back(), (std::pair<std::int64_t, std::int64_t>{2, 20}));
    EXPECT_EQ(view.overlays.size(), 1u);
    EXPECT_EQ(racingTime(), 2);
    EXPECT_THAT(db.getUsersRecords(), IsEmpty());
}

// The win goes by score, not by questions attempted: the right answer brings the score to 12 at
// 1100 ms, before the tick that would lose. One whole second has passed, so the round time is 1.
TEST_F(SkipTest, TwelfthRightAnswerBeforeTheTickWins) {
    answerRight();
    EXPECT_EQ(race.phase(), RacePhase::Won);
    EXPECT_EQ(std::get<RecordingView::Result>(view.overlays.at(0)).outcome,
              RaceOutcome::ThroughToNextRound);
    EXPECT_EQ(db.getUsersRecords().at(0).roundTime, 1);
}

TEST_F(RaceTest, WrongTriesMarkTwiceThenTheQuestionIsSkipped) {
    enter(RaceType::InOrder);
    go();
    // Kept in a variable because the expected marks must name the same button that was tapped.
    const int wrong = wrongButton();
    race.onAnswerRelease(wrong);
    race.onAnswerRelease(wrong);
    race.onAnswerRelease(wrong); // a third try: no sound, no mark
    EXPECT_THAT(view.sounds, ElementsAre("Wrongsticker_02", "Wrongsticker_02"));
    const std::string cross = "cross " + std::to_string(wrong);
    const std::string answer = "answer " + std::to_string(race.answers().correctPosition);
    // The second wrong tap also marks the right answer. The third still raises wrongTries to 3 but
    // adds nothing to see or hear.
    EXPECT_THAT(view.marks, ElementsAre(cross, cross, answer));
    EXPECT_EQ(race.wrongTries(), 3);
    // The skip is due 500 ms after the second wrong tap: at 499 ms the question stands, one
    // millisecond later the next one shows with its marks cleared.
    advance(499);
    EXPECT_EQ(race.questionAttempted(), 1);
    advance(1);
    EXPECT_EQ(race.questionAttempted(), 2);
    EXPECT_EQ(race.score(), 0);
    EXPECT_THAT(view.marks, IsEmpty());
}

TEST_F(RaceTest, RightAnswerAfterTwoWrongTriesCountsAndCancelsTheSkip) {
    enter(RaceType::InOrder);
    go();
    race.onAnswerRelease(wrongButton());
    race.onAnswerRelease(wrongButton());
    // The right answer comes 20 ms before the skip is due. Had the skip stayed pending, it would
    // fire within the next second and questionAttempted would be 3, not 2.
    advance(480);
    race.onAnswerRelease(race.answers().correctPosition);
    advance(1000);
    EXPECT_EQ(race.score(), 1);
    EXPECT_EQ(race.questionAttempted(), 2);
    EXPECT_EQ(race.wrongTries(), 0);
}

TEST_F(RaceTest, AnswersWhileTheNextQuestionIsDueAreIgnored) {
    enter(RaceType::InOrder);
    go();
    const int right = race.answers().correctPosition;
    race.onAnswerRelease(right);
    race.onAnswerRelease(right);
    // Any button but the right one: position 1 gives 2, and 4 wraps round to 1.
    race.onAnswerRelease(right % 4 + 1);
    EXPECT_EQ(race.score(), 1);
    EXPECT_THAT(view.sounds, ElementsAre("Yes_button_mono"));
    advance(RaceState::nextQuestionDelayMs);
    EXPECT_EQ(race.questionAttempted(), 2);
    EXPECT_EQ(race.phase(), RacePhase::Running);
}

// Only the answer buttons wait for the next question; back and help work as when racing.
TEST_F(RaceTest, BackAndHelpWorkWhileTheNextQuestionIsDue) {
    // Holding the handler as a member pointer lets help and Back go through exactly the same
    // steps.
    struct Case {
        const char* name;
        void (RaceState::*tap)();
        const char* shown;
        RacePhase phase;
    };
    // Back leaves the phase at Running; it is the stopped clock, not the phase, that shows the
    // race has been left.
    for (const Case& c : {Case{"help", &RaceState::onHelpOpen, "help", RacePhase::HelpShown},
                          Case{"back", &RaceState::onBack, "raceSelection", RacePhase::Running}}) {
        SCOPED_TRACE(c.name);
        enter(RaceType::InOrder);
        go();
        advance(3000);
        view.sounds.clear();
        race.onAnswerRelease(race.answers().correctPosition);
        (race.*c.tap)();
        EXPECT_THAT(view.sounds, ElementsAre("Yes_button_mono", "Navbuttons_mono"));
        EXPECT_EQ(view.log.back(), c.shown);
        EXPECT_EQ(race.phase(), c.phase);
        advance(2000); // the clock is paused by help, stopped by back
        EXPECT_EQ(race.elapsedSeconds(), 3);
    }
    // It is 3 and not 6 because the help pass is replaced by the next enter without being left, so
    // its seconds are not counted.
    EXPECT_EQ(racingTime(), 3); // back added its race's seconds
}

// Help pauses the race clock but not the next-question delay, so the twelfth answer can win while
// help is open. Help's closing report must then leave Won, and later Closed, alone instead of
// going back to Running.
TEST_F(RaceTest, AWinUnderHelpStaysWonWhenHelpReports) {
    enter(RaceType::InOrder);
    go();
    advance(5000);
    for (int i = 0; i < 11; ++i) {
        answerRight();
    }
    race.onAnswerRelease(race.answers().correctPosition);
    race.onHelpOpen();
    advance(RaceState::nextQuestionDelayMs);
    ASSERT_EQ(race.phase(), RacePhase::Won);
    EXPECT_EQ(view.resultShown(), RaceOutcome::ThroughToNextRound);
    race.onOverlayEnded(OverlayResult::helpscreenpopup);
    EXPECT_EQ(race.phase(), RacePhase::Won);
    race.onOverlayEnded(OverlayResult::closedButton);
    race.onHelpOpen();
    race.onOverlayEnded(OverlayResult::helpscreenpopup);
    EXPECT_EQ(race.phase(), RacePhase::Closed);
    EXPECT_EQ(race.clockState(), ClockState::Stopped);
}

TEST_F(RaceTest, BothLossConditionsAtOneTickLoseOnce) {
    for (int round = 1; round <= 2; ++round) {
        // Rounds 1 and 2 are both stored, which puts the race at round 3 with its 45 s limit.
        db.saveGameRecords(anna, 12, 7, 50, 1, round, "InOrder", 50);
    }
    enter(RaceType::InOrder);
    ASSERT_EQ(race.timeOut(), 45);
    go();
    advance(43'000);
    for (int i = 0; i < 11; ++i) {
        answerRight();
    }
    race.onAnswerRelease(wrongButton());
    race.onAnswerRelease(wrongButton());
    advance(RaceState::skipDelayMs); // the skip at 44 050 ms, after the 44th tick
    ASSERT_EQ(race.questionAttempted(), 13);
    ASSERT_EQ(race.phase(), RacePhase::Running);
    advance(950); // the 45th tick: skipped and out of time
    EXPECT_EQ(race.phase(), RacePhase::Lost);
    EXPECT_EQ(view.overlays.size(), 1u);
    EXPECT_EQ(racingTime(), 45);
    // Calls the loss and the tick directly, as a late event would: once the race is lost, neither
    // may show a second overlay or count the 45 s again.
    race.raceLost(LossReason::TimeOut);
    race.onClockTick();
    EXPECT_EQ(view.overlays.size(), 1u);
    EXPECT_EQ(racingTime(), 45);
}

TEST_F(RaceTest, TimeRunsOutWhileTheTwelfthAnswerWaitsForItsQuestion) {
    enter(RaceType::Random);
    go();
    advance(74'000);
    for (int i = 0; i < 11; ++i) {
        answerRight();
    }
    // 74 000 ms plus eleven answers of 50 ms plus 400 makes 74 950, so the next-question delay
    // ends at 75 000 ms, exactly when the 75th tick is due.
    advance(400);
    race.onAnswerRelease(race.answers().correctPosition); // at 74 950 ms
    advance(RaceState::nextQuestionDelayMs);
    // The tick takes precedence at that shared moment, and the waiting twelfth answer must not
    // turn the loss into a stored win.
    EXPECT_EQ(race.phase(), RacePhase::Lost);
    EXPECT_THAT(db.getUsersRecords(), IsEmpty());
    EXPECT_EQ(view.overlays.size(), 1u);
    EXPECT_EQ(racingTime(), 75);
}

TEST_F(RaceTest, HelpPausesTheClockAndItsClosingResumesIt) {
    enter(RaceType::InOrder);
    race.onHelpOpen(); // the intro panel shows: the sound only
    EXPECT_THAT(view.log, ElementsAre("cars Anna 1"));
    go();
    advance(30'000);
    race.onHelpOpen();
    EXPECT_EQ(race.phase(), RacePhase::HelpShown);
    EXPECT_EQ(race.clockState(), ClockState::Paused);
    EXPECT_EQ(view.log.back(), "help");
    advance(20'000);
    EXPECT_EQ(race.elapsedSeconds(), 30);
    race.onOverlayEnded(OverlayResult::helpscreenpopup);
    EXPECT_EQ(race.phase(), RacePhase::Running);
    advance(1000);
    EXPECT_EQ(race.elapsedSeconds(), 31);
    race.onBack();
    EXPECT_EQ(racingTime(), 31);
    EXPECT_EQ(race.clockState(), ClockState::Stopped);
    // One sound each for help on the intro panel, help while racing, and Back.
    EXPECT_THAT(view.sounds, ElementsAre("Navbuttons_mono", "Navbuttons_mono", "Navbuttons_mono"));
}

// Help can be opened after the result is closed, but the phase stays Closed rather than becoming
// HelpShown, so closing help has no race to resume.
TEST_F(RaceTest, HelpAfterAClosedResultLeavesTheClockStopped) {
    enter(RaceType::InOrder);
    go();
    winIn(10);
    race.onOverlayEnded(OverlayResult::closedButton);
    race.onHelpOpen();
    EXPECT_EQ(race.phase(), RacePhase::Closed);
    EXPECT_EQ(view.log.back(), "help");
    race.onOverlayEnded(OverlayResult::helpscreenpopup);
    advance(3000);
    EXPECT_EQ(race.phase(), RacePhase::Closed);
    EXPECT_EQ(race.clockState(), ClockState::Stopped);
    EXPECT_EQ(race.elapsedSeconds(), 10);
}

TEST_F(RaceTest, BackIsIgnoredOnThePanelsAndCountsTheSecondsOnceWhenRacing) {
    enter(RaceType::InOrder);
    race.onBack();
    race.onGoRelease(); // a new player: the start panel
    ASSERT_EQ(race.phase(), RacePhase::StartPanel);
    race.onBack();
    // On both panels Back is ignored outright, without even its button sound.
    EXPECT_THAT(view.sounds, IsEmpty());
    race.onPlayGameRelease();
    advance(12'500);
    race.onBack();
    race.onBack();
    // Only whole seconds count, so 12.5 s gives 12, and the second Back adds nothing.
    EXPECT_EQ(racingTime(), 12);
    advance(5000);
    EXPECT_EQ(race.elapsedSeconds(), 12);
    race.onSceneExit();
    // Leaving the scene resets the race itself; the seconds were already added by Back, so nothing
    // is lost.
    EXPECT_EQ(race.elapsedSeconds(), 0);
    EXPECT_EQ(race.questionAttempted(), 0);
    EXPECT_EQ(view.clockText, "00:00");
    EXPECT_EQ(view.log.back(), "hideQuestion");
}

TEST_F(RaceTest, ShuffledRacesAtAGroupCountQuestionsNotSetPositions) {
    enter(RaceType::Missing, 16);
    EXPECT_EQ(race.questionSet().size(), 36u);
    std::vector<int> order = race.questionOrder();
    std::sort(order.begin(), order.end());
    // The shuffle must be a permutation: once sorted, each of the 36 positions is there exactly
    // once.
    EXPECT_EQ(order, getOrder(36));
    // questionNumber is the shuffled position in the set, while the number shown to the player
    // counts from 1 in the order asked.
    EXPECT_EQ(race.questionNumber(), race.questionOrder()[0]);
    EXPECT_EQ(view.questions[0].number, 1);
    EXPECT_THAT(view.questions[0].text, testing::StartsWith("? x "));
}

// The game out of sight (minimised, in the background) or closing: the clock stops and the
// seconds raced so far are in the racing time at once, each second counted once.
TEST_F(RaceTest, SuspendingKeepsTheSecondsAndStopsTheClock) {
    enter(RaceType::InOrder);
    go();
    advance(12'500);
    race.onSuspend();
    EXPECT_EQ(racingTime(), 12);
    EXPECT_EQ(race.clockState(), ClockState::Paused);
    advance(7000);
    race.onSuspend(); // a second word of the same stay changes nothing
    EXPECT_EQ(race.elapsedSeconds(), 12);
    EXPECT_EQ(racingTime(), 12);
    race.onResume();
    advance(3000);
    EXPECT_EQ(race.elapsedSeconds(), 15);
    race.onBack();
    // Suspending already put 12 s in, so Back adds only the 3 s raced since; adding the whole 15
    // would give 27.
    EXPECT_EQ(racingTime(), 15);
}

// Left, then closed or sent away while the next race fades in: its seconds are in once and
// nothing is taken back.
TEST_F(RaceTest, RacingTimeNeverGoesDownWhenTheGameGoesAwayBetweenRaces) {
    enter(RaceType::InOrder);
    go();
    // A first-round race allows 75 s, so at 60 s it is still running and Back is what ends it.
    advance(60'000);
    race.onBack();
    ASSERT_EQ(racingTime(), 60);
    race.onSceneExit();
    enter(RaceType::InOrder);
    go();
    advance(6000);
    race.onBack();
    ASSERT_EQ(racingTime(), 66);
    race.onSceneExit();
    // No race is entered at this point, so suspending must neither add the last race's 6 s again
    // nor take them off.
    race.onSuspend(); // the fade into the next race, before it is entered
    race.onResume();
    race.onSuspend();
    EXPECT_EQ(racingTime(), 66);
    enter(RaceType::Random);
    go();
    advance(4000);
    race.onSuspend();
    // What has already been counted is kept per race: this one adds its full 4 s to 66, although
    // the race before had counted 6.
    EXPECT_EQ(racingTime(), 70) << "the next race counts as any";
}

TEST_F(RaceTest, SuspendingOutsideARunningRaceCountsNothing) {
    enter(RaceType::InOrder);
    race.onSuspend(); // on the intro panel
    race.onResume();
    // Still -1 rather than 0: suspending before the start does not store even a zero.
    EXPECT_EQ(racingTime(), -1);
    go();
    advance(10'000);
    race.onHelpOpen();
    race.onSuspend(); // help has the clock paused: it stays so when the game comes back
    EXPECT_EQ(racingTime(), 10);
    race.onResume();
    advance(5000);
    EXPECT_EQ(race.elapsedSeconds(), 10);
    race.onSuspend(); // closing the game while help shows: those 10 s are in already
    // Help and being out of sight hold the clock independently. Closing help lifts only the first,
    // so the clock starts again at onResume, not here.
    race.onOverlayEnded(OverlayResult::helpscreenpopup);
    advance(5000);
    EXPECT_EQ(race.elapsedSeconds(), 10) << "help closed while out of sight: still paused";
    race.onResume();
    advance(2000);
    EXPECT_EQ(race.elapsedSeconds(), 12);
    winIn(0);
    // The 10 s stored at the first suspension plus the 2 s raced since; the win adds only the part
    // not yet counted.
    EXPECT_EQ(racingTime(), 12);
    race.onSuspend(); // the race is over: nothing more
    EXPECT_EQ(racingTime(), 12);
}

} // namespace
} // namespace tgp::test
