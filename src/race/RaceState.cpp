#include "race/RaceState.hpp"

#include "parents/practice.hpp"
#include "platform/Clock.hpp"
#include "progression/rules.hpp"
#include "questions/timeformat.hpp"
#include "records/database.hpp"

#include <algorithm>

namespace tgp {

namespace {

// A loss by a skipped question puts the clock car where a 20-second limit would.
constexpr std::int64_t skipLossTrackLimit = 20;

const std::string navSound = "Navbuttons_mono";
const std::string correctSound = "Yes_button_mono";
const std::string wrongSound = "Wrongsticker_02";

} // namespace

RaceState::RaceState(const Database& db, Timers& timers, Clock& random, RaceView& view,
                     ColourCursor& colours)
    : db_(db), answerLog_(db), timers_(timers), random_(random), view_(view), colours_(colours),
      questionSet_(&getQuestionSet(currentOrder_, currentLevel_, roundNum_)) {}

void RaceState::setRace(std::string user, int level, RaceType order) {
    currentUser_ = std::move(user);
    currentLevel_ = level;
    currentOrder_ = order;
}

ClockState RaceState::clockState() const {
    if (!clockStarted_) {
        return ClockState::NotStarted;
    }
    if (clock_.paused()) {
        return ClockState::Paused;
    }
    return clock_.pending() ? ClockState::Running : ClockState::Stopped;
}

void RaceState::cancelPending() {
    pendingNext_.cancel();
    pendingSkip_.cancel();
}

bool RaceState::takesTouches() const {
    return phase_ == RacePhase::Intro || phase_ == RacePhase::StartPanel ||
           phase_ == RacePhase::Running || phase_ == RacePhase::Closed;
}

void RaceState::reloadScene() {
    cancelPending();
    clock_.cancel();
    clockStarted_ = false;
    score_ = 0;
    currQuestion_ = 0;
    elapsedSeconds_ = 0;
    secondsAdded_ = false;
    secondsStored_ = 0;
    view_.setClockText(stringToTimeFormat(elapsedSeconds_));

    const RaceTypeInfo& info = raceTypeInfo(currentOrder_);
    const RoundRecord record = getRoundRecord(
        currentOrder_,
        info.onLadder ? nextRound(db_, currentUser_, currentLevel_, currentOrder_) : 1);
    roundNum_ = record.round;
    cycle_ = record.cycle;
    roundId_ = record.id;
    if (info.questions == QuestionSource::TrickyFacts) {
        drawnSet_ = practiceQuestions(factGrid(answerLog_.summaryOf(currentUser_)), random_);
        questionSet_ = &drawnSet_;
    } else {
        questionSet_ = &getQuestionSet(currentOrder_, currentLevel_, roundNum_);
    }
    const int size = static_cast<int>(questionSet_->size());
    questionOrder_ = info.shuffled ? getRandomOrder(random_, size) : getOrder(size);
    returns_.assign(questionSet_->size(), 0);
    results_.clear();
    for (const QuestionRecord& q : *questionSet_) {
        results_.push_back({q.que1, q.que2.value_or(q.missAns.value_or(0)), false});
    }
    timeOut_ =
        info.onLadder ? timeLimit(db_, currentUser_, currentLevel_, currentOrder_) : record.time;

    view_.updateTimerAssets(currentUser_, roundNum_);
    view_.updateSystemProgress(0, timeOut_);
    view_.setUserProgress(0);
    questionAttempted_ = 0;
    nextQuestion();
}

void RaceState::createAlert() {
    view_.showIntroPanel({currentOrder_, roundNum_, currentLevel_, timeOut_});
    view_.setAnswerButtonsEnabled(false);
    phase_ = RacePhase::Intro;
}

void RaceState::onGoRelease() {
    if (phase_ != RacePhase::Intro) {
        return;
    }
    view_.removeIntroPanel();
    const auto flags = db_.getTenMinutesTimeOver(currentUser_);
    const auto racingTime = db_.getGameTimer(currentUser_);
    // Creates the row of a player who has none; elapsedSeconds is 0, so it adds nothing.
    db_.setGameTimer(currentUser_, elapsedSeconds_, 1);
    view_.setAnswerButtonsEnabled(true);
    if (racingTime.empty()) {
        letsRace();
        return;
    }
    if (racingTime.front() > racingAllowanceSeconds && !flags.empty() && flags.front() == 1) {
        db_.setTenMinutesTimeOver(currentUser_, 0);
        phase_ = RacePhase::AllowanceNotice;
        view_.showAllowanceOver({currentUser_});
        return;
    }
    startClock();
}

void RaceState::letsRace() {
    view_.showStartPanel();
    view_.setAnswerButtonsEnabled(false);
    phase_ = RacePhase::StartPanel;
}

void RaceState::onPlayGameRelease() {
    if (phase_ != RacePhase::StartPanel) {
        return;
    }
    view_.setAnswerButtonsEnabled(true);
    view_.removeStartPanel();
    startClock();
    db_.setTenMinutesTimeOver(currentUser_, 1);
}

void RaceState::startClock() {
    clock_ = timers_.every(clockMs, [this] { onClockTick(); });
    clockStarted_ = true;
    phase_ = RacePhase::Running;
    // The first question is on show behind the panels before the race starts.
    questionShownMs_ = timers_.now();
}

bool RaceState::allAsked() const {
    if (raceTypeInfo(currentOrder_).answers == AnswerRule::MissReturns) {
        return currQuestion_ == static_cast<int>(questionOrder_.size());
    }
    return score_ == questionsPerRace;
}

void RaceState::comeBack() {
    auto& returns = returns_[static_cast<std::size_t>(questionNumber_ - 1)];
    if (raceTypeInfo(currentOrder_).answers != AnswerRule::MissReturns ||
        returns >= practice::returnsPerFact) {
        return;
    }
    ++returns;
    const std::size_t at = std::min(static_cast<std::size_t>(currQuestion_) + practice::returnGap,
                                    questionOrder_.size());
    questionOrder_.insert(questionOrder_.begin() + static_cast<std::ptrdiff_t>(at),
                          questionNumber_);
}

void RaceState::nextQuestion() {
    if (allAsked()) {
        gameCompleted();
        return;
    }
    wrongTries_ = 0;
    ++questionAttempted_;
    view_.removeMarks();
    ++currQuestion_;
    if (currQuestion_ > static_cast<int>(questionOrder_.size())) {
        currQuestion_ = 1;
    }
    questionNumber_ = questionOrder_[static_cast<std::size_t>(currQuestion_ - 1)];
    const QuestionRecord& question = (*questionSet_)[static_cast<std::size_t>(questionNumber_ - 1)];

    QuestionShown shown;
    shown.number = currQuestion_;
    shown.text = getQuestionText(currentOrder_, question);
    shown.multiplier = question.que2Text();
    shown.table = std::to_string(question.que1);
    if (raceTypeInfo(currentOrder_).missingNumber) {
        shown.product = std::to_string(question.ans);
    }
    answers_ = assignAnswers(random_, currentOrder_, question);
    for (std::size_t i = 0; i < shown.labels.size(); ++i) {
        shown.labels[i] = std::to_string(answers_.labels[i]);
    }
    shown.colour = colours_.advance(random_);
    view_.showQuestion(shown);
    view_.traceQuestion(shown.text, answers_.correctPosition);
    questionShownMs_ = timers_.now();
}

void RaceState::onAnswerRelease(int button) {
    // A correct answer on its way to the next question takes no further answers.
    if (phase_ != RacePhase::Running || pendingNext_.pending() || button < 1 ||
        button > answerButtons) {
        return;
    }
    if (button == answers_.correctPosition) {
        ++score_;
        // The question is answered: a skip that two wrong tries set going no longer applies.
        pendingSkip_.cancel();
        // Right but not yet recalled (a wrong tap first, or slower than the corner's mark)
        // comes back too, until it is quick.
        if (logAnswer(false) >= mastery::quickMs || wrongTries_ > 0) {
            comeBack();
        }
        view_.playSound(correctSound);
        view_.showTick(button);
        view_.setUserProgress(score_);
        pendingNext_ = timers_.after(nextQuestionDelayMs, [this] { nextQuestion(); });
        return;
    }
    ++wrongTries_;
    if (wrongTries_ > 2) {
        return;
    }
    view_.playSound(wrongSound);
    view_.showCross(button);
    if (wrongTries_ == 2) {
        // The child sees what the answer was before the question goes.
        view_.showAnswer(answers_.correctPosition);
        pendingSkip_ = timers_.after(skipDelayMs, [this] {
            logAnswer(true);
            comeBack();
            nextQuestion();
        });
    }
}

void RaceState::onClockTick() {
    if (phase_ != RacePhase::Running) {
        return;
    }
    ++elapsedSeconds_;
    view_.setClockText(stringToTimeFormat(elapsedSeconds_));
    view_.updateSystemProgress(elapsedSeconds_, timeOut_);
    if (raceTypeInfo(currentOrder_).answers != AnswerRule::SkipLoses) {
        return;
    }
    // Only a skip presents a thirteenth question before the twelfth correct answer.
    if (questionAttempted_ > questionsPerRace && score_ < questionsPerRace) {
        raceLost(LossReason::SkippedQuestion);
    } else if (elapsedSeconds_ >= timeOut_) {
        raceLost(LossReason::TimeOut);
    }
}

void RaceState::onHelpOpen() {
    if (!takesTouches()) {
        return;
    }
    view_.playSound(navSound);
    if (phase_ == RacePhase::Intro || phase_ == RacePhase::StartPanel) {
        return;
    }
    if (phase_ == RacePhase::Running) {
        clock_.pause();
        phase_ = RacePhase::HelpShown;
        syncAnswerClock();
    }
    view_.showRaceHelp();
}

void RaceState::onHelpClosed() {
    // Only help that paused a running race resumes it: a race that ended meanwhile stays
    // over.
    if (phase_ != RacePhase::HelpShown) {
        return;
    }
    phase_ = RacePhase::Running;
    syncAnswerClock();
    if (!suspended_) {
        clock_.resume();
    }
}

void RaceState::onSuspend() {
    suspended_ = true;
    syncAnswerClock();
    if (phase_ != RacePhase::Running && phase_ != RacePhase::HelpShown) {
        return;
    }
    clock_.pause();
    // The game may not come back (closed, or ended by the system in the background): the
    // seconds raced so far are kept now, and only the rest is added at the race's end. A
    // race left has added them all.
    if (!secondsAdded_) {
        db_.setGameTimer(currentUser_, elapsedSeconds_ - secondsStored_);
        secondsStored_ = elapsedSeconds_;
    }
}

void RaceState::onResume() {
    suspended_ = false;
    syncAnswerClock();
    if (phase_ == RacePhase::Running) {
        clock_.resume();
    }
}

void RaceState::onBack() {
    if (!takesTouches() || phase_ == RacePhase::Intro || phase_ == RacePhase::StartPanel) {
        return;
    }
    view_.playSound(navSound);
    // The twelfth right answer is a win, even when its next step has not come yet.
    if (pendingNext_.pending() && score_ == questionsPerRace) {
        storeWin();
    }
    addSeconds();
    if (raceTypeInfo(currentOrder_).onLadder) {
        view_.goToRaceSelection();
    } else {
        view_.goHome();
    }
    clock_.cancel();
    cancelPending();
}

void RaceState::addSeconds() {
    // Every end of a race comes here: its answers are synced once, after its last frame.
    answerLog_.keepAnswersSafe();
    if (secondsAdded_) {
        return;
    }
    db_.setGameTimer(currentUser_, elapsedSeconds_ - secondsStored_);
    secondsStored_ = elapsedSeconds_;
    secondsAdded_ = true;
}

void RaceState::syncAnswerClock() {
    const bool still = phase_ == RacePhase::HelpShown || suspended_;
    if (still && !answerClockStill_) {
        stillSinceMs_ = timers_.now();
    } else if (!still && answerClockStill_) {
        // The question may have come up while the time stood still.
        questionShownMs_ += timers_.now() - std::max(stillSinceMs_, questionShownMs_);
    }
    answerClockStill_ = still;
}

std::int64_t RaceState::logAnswer(bool skipped) {
    const QuestionRecord& question = (*questionSet_)[static_cast<std::size_t>(questionNumber_ - 1)];
    const RaceTypeInfo& info = raceTypeInfo(currentOrder_);
    const bool missing = info.missingNumber;
    results_[static_cast<std::size_t>(questionNumber_ - 1)].nowRight = !skipped && wrongTries_ == 0;
    // No question is on show longer than the race's limit while its clock runs; a longer
    // span is time the clock stood still some other way, not time spent answering.
    const std::uint64_t ms = std::min<std::uint64_t>(
        timers_.now() - questionShownMs_, static_cast<std::uint64_t>(timeOut_) * clockMs);
    answerLog_.saveAnswer(
        {.user_name = currentUser_,
         .que1 = question.que1,
         .que2 = missing ? question.missAns.value_or(0) : question.que2.value_or(0),
         .missing = missing ? HiddenFactor::Multiplier : HiddenFactor::None,
         .type = roundId_,
         // A practice race mixes tables: each fact counts at its own table's level.
         .level = info.questions == QuestionSource::TrickyFacts ? question.que1 : currentLevel_,
         .round = roundNum_,
         .firstTap = !skipped && wrongTries_ == 0,
         .wrongTaps = wrongTries_,
         .ms = static_cast<std::int64_t>(ms),
         .skipped = skipped,
         .answeredAt = isoLocalTime(random_.unixSeconds())});
    return static_cast<std::int64_t>(ms);
}

void RaceState::gameCompleted() {
    if (phase_ == RacePhase::Won || phase_ == RacePhase::Lost) {
        return;
    }
    storeWin();
    if (!raceTypeInfo(currentOrder_).onLadder) {
        view_.showPracticeDone({currentUser_, results_});
        return;
    }
    const RaceOutcome outcome = raceOutcome(db_, currentUser_, currentLevel_, currentOrder_);
    view_.showResult(outcome, {roundNum_, currentOrder_});
}

void RaceState::storeWin() {
    clock_.cancel();
    cancelPending();
    phase_ = RacePhase::Won;
    if (!raceTypeInfo(currentOrder_).onLadder) {
        // Practice stores its answers and its time, and nothing of the ladder.
        addSeconds();
        return;
    }
    const std::int64_t roundTime = elapsedSeconds_;
    // The running total of every stored race; only the last row is needed for it.
    const auto last = db_.getLastUsersRecord();
    const std::int64_t finalTime = (last ? last->finalTime : 0) + roundTime;
    addSeconds();
    db_.saveGameRecords(currentUser_, score_, currentLevel_, finalTime, cycle_, roundNum_, roundId_,
                        roundTime);
    db_.unlockUserLevel(currentUser_, currentLevel_);
}

void RaceState::raceLost(LossReason reason) {
    if (phase_ == RacePhase::Won || phase_ == RacePhase::Lost) {
        return;
    }
    clock_.cancel();
    // A correct answer whose next question is still due must not turn the loss into a win.
    cancelPending();
    phase_ = RacePhase::Lost;
    addSeconds();
    if (reason == LossReason::SkippedQuestion) {
        view_.updateSystemProgress(elapsedSeconds_, skipLossTrackLimit);
    }
    view_.showLoss({currentLevel_});
}

void RaceState::onOverlayEnded(OverlayResult result) {
    using enum OverlayResult;
    const bool raceOver = phase_ == RacePhase::Won || phase_ == RacePhase::Lost;
    if (result == playAgain && raceOver) {
        reloadScene();
        createAlert();
    } else if (result == playNext && phase_ == RacePhase::Won) {
        // Only a win moves on; after round 3 that means the next race type.
        if (roundNum_ == roundsPerRaceType) {
            const std::optional<RaceType> next = nextRaceType(currentOrder_);
            // After Missing the result overlay goes home by itself.
            if (!next) {
                return;
            }
            currentOrder_ = *next;
        }
        reloadScene();
        createAlert();
    } else if (result == closedButton && raceOver) {
        view_.setAnswerButtonsEnabled(false);
        phase_ = RacePhase::Closed;
    } else if (result == helpscreenpopup) {
        onHelpClosed();
    } else if (result == closedBtnTenMinEndPopUp && phase_ == RacePhase::AllowanceNotice) {
        startClock();
    }
    // tenminpopuphomebutton: that overlay resets the racing time and goes home itself.
}

void RaceState::onSceneExit() {
    clock_.cancel();
    cancelPending();
    elapsedSeconds_ = 0;
    secondsStored_ = 0;
    view_.setClockText(stringToTimeFormat(elapsedSeconds_));
    questionAttempted_ = 0;
    view_.removeMarks();
    view_.hideQuestion();
}

} // namespace tgp
