#pragma once
// One race of the scene gameplay as an object driven by its events: set-up, GO, the
// allowance check, answers, clock ticks, help, back, and the end of each overlay. It
// draws nothing; it talks to its screen through RaceView and to time through Timers.

#include "navigation/overlays.hpp"
#include "questions/answers.hpp"
#include "questions/questionSets.hpp"
#include "race/RaceView.hpp"
#include "records/answerLog.hpp"
#include "shell/Timers.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

class Database;
class Clock;

enum class RacePhase { Intro, StartPanel, AllowanceNotice, Running, HelpShown, Won, Lost, Closed };
enum class ClockState { NotStarted, Running, Paused, Stopped };
enum class LossReason { SkippedQuestion, TimeOut };

class RaceState {
  public:
    static constexpr int questionsPerRace = 12;
    static constexpr std::uint32_t clockMs = 1000;
    static constexpr std::uint32_t nextQuestionDelayMs = 50;
    static constexpr std::uint32_t skipDelayMs = 500;

    RaceState(const Database& db, Timers& timers, Clock& random, RaceView& view,
              ColourCursor& colours);

    // The scene parameters selectedUser, selectedLevel and currentOrder.
    void setRace(std::string user, int level, RaceType order);

    void reloadScene();
    void createAlert();
    void onGoRelease();
    void onPlayGameRelease();
    void startClock();
    void nextQuestion();
    void onAnswerRelease(int button);
    void onClockTick();
    void onHelpOpen();
    void onHelpClosed();
    void onBack();
    // The game goes out of sight (minimised, in the background) or is closing, and comes
    // back: the clock stops meanwhile, and what was raced so far is counted at once.
    void onSuspend();
    void onResume();
    void gameCompleted();
    void raceLost(LossReason reason);
    void letsRace();
    // An overlay over the race scene ended with this answer.
    void onOverlayEnded(OverlayResult result);
    // The scene is left: the next entry starts from a clean screen.
    void onSceneExit();

    const std::string& currentUser() const { return currentUser_; }
    int currentLevel() const { return currentLevel_; }
    RaceType currentOrder() const { return currentOrder_; }
    int roundNum() const { return roundNum_; }
    int cycle() const { return cycle_; }
    const std::string& roundId() const { return roundId_; }
    std::int64_t timeOut() const { return timeOut_; }
    const std::vector<QuestionRecord>& questionSet() const { return *questionSet_; }
    const std::vector<int>& questionOrder() const { return questionOrder_; }
    int currQuestion() const { return currQuestion_; }
    int questionNumber() const { return questionNumber_; }
    int questionAttempted() const { return questionAttempted_; }
    int score() const { return score_; }
    int wrongTries() const { return wrongTries_; }
    const AnswerChoice& answers() const { return answers_; }
    std::int64_t elapsedSeconds() const { return elapsedSeconds_; }
    bool secondsAdded() const { return secondsAdded_; }
    RacePhase phase() const { return phase_; }
    ClockState clockState() const;

  private:
    void newRace();
    void addSeconds();
    // Whether the race has asked all it asks: twelve right answers, or every question of its
    // order for a race whose misses come back.
    bool allAsked() const;
    // In a race whose misses come back, the question on show is asked again a little later.
    void comeBack();
    // Ends the race as won: its row, its seconds and the next level open.
    void storeWin();
    // The question on show is done with: answered right, or skipped. Gives its answer time.
    std::int64_t logAnswer(bool skipped);
    // Stops or restarts the answer time as help and the background come and go.
    void syncAnswerClock();
    void cancelPending();
    // Covered phases take no touches.
    bool takesTouches() const;

    const Database& db_;
    AnswerLog answerLog_;
    Timers& timers_;
    Clock& random_;
    RaceView& view_;
    ColourCursor& colours_;

    std::string currentUser_;
    int currentLevel_ = 1;
    RaceType currentOrder_ = RaceType::InOrder;
    int roundNum_ = 1;
    int cycle_ = 1;
    std::string roundId_;
    std::int64_t timeOut_ = 0;
    const std::vector<QuestionRecord>* questionSet_ = nullptr;
    std::vector<QuestionRecord> drawnSet_;    // a practice race's own questions
    std::vector<int> returns_;                // by set position: how often it came back
    std::vector<PracticeFactResult> results_; // by set position
    std::vector<int> questionOrder_;
    int currQuestion_ = 0;
    int questionNumber_ = 0;
    int questionAttempted_ = 0;
    int score_ = 0;
    int wrongTries_ = 0;
    AnswerChoice answers_;
    std::int64_t elapsedSeconds_ = 0;
    bool secondsAdded_ = false;
    RacePhase phase_ = RacePhase::Intro;

    Timer clock_;
    bool clockStarted_ = false;
    bool suspended_ = false;
    std::int64_t secondsStored_ = 0; // this race's seconds already in the racing time
    // On the timers' clock: when the question on show started to count, and since when the
    // answer time has stood still (help up, or the game in the background).
    std::uint64_t questionShownMs_ = 0;
    std::uint64_t stillSinceMs_ = 0;
    bool answerClockStill_ = false;
    Timer pendingNext_; // the 50 ms after a correct answer
    Timer pendingSkip_; // the 500 ms after a second wrong try
};

} // namespace tgp
