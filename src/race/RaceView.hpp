#pragma once
// What the race asks of its screen. The race screen draws it; tests record it.

#include "navigation/overlays.hpp"
#include "progression/rules.hpp"
#include "questions/answers.hpp"
#include "questions/raceTypes.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace tgp {

struct QuestionShown {
    int number = 0;   // the question number display: how far into the order the race is
    std::string text; // "4 x 3 =" or "? x 3 = 12"
    // Its parts, for the player's language to set in its own order: "4" or "?", the
    // table, and the product where the race asks for the missing number.
    std::string multiplier, table, product;
    std::array<std::string, answerButtons> labels;
    std::string colour; // "1".."5": the question circle and the answer box
};

struct IntroPanel {
    RaceType type = RaceType::InOrder;
    int round = 1;
    int level = 1;
    std::int64_t timeOut = 0; // the time to beat, in seconds
};

class RaceView {
  public:
    virtual ~RaceView() = default;

    // Shows all four buttons with their labels, and drops the question before it.
    virtual void showQuestion(const QuestionShown& question) = 0;
    // Leaving the scene: the question text, buttons, marks and colour pictures go.
    virtual void hideQuestion() = 0;
    virtual void setAnswerButtonsEnabled(bool enabled) = 0;
    virtual void showTick(int button) = 0;
    virtual void showCross(int button) = 0;
    // The right answer's button, while a skipped question stays on show.
    virtual void showAnswer(int button) = 0;
    virtual void removeMarks() = 0;
    virtual void setClockText(const std::string& text) = 0;

    // The car track.
    virtual void updateTimerAssets(const std::string& player, int round) = 0;
    virtual void setUserProgress(int correctAnswers) = 0;
    virtual void updateSystemProgress(std::int64_t elapsed, std::int64_t limit) = 0;

    virtual void showIntroPanel(const IntroPanel& panel) = 0;
    virtual void removeIntroPanel() = 0;
    virtual void showStartPanel() = 0;
    virtual void removeStartPanel() = 0;

    // The overlays over the race, each handed what it takes; an overlay's answer comes back
    // to RaceState::onOverlayEnded when it ends.
    virtual void showResult(RaceOutcome outcome, const WonRace& won) = 0;
    virtual void showLoss(const LostRace& lost) = 0;
    virtual void showAllowanceOver(const AllowanceOver& over) = 0;
    virtual void showPracticeDone(const PracticeDone& done) = 0;
    virtual void showRaceHelp() = 0;
    virtual void goToRaceSelection() = 0;
    // Back from a race off the ladder, which has no race selection to go back to.
    virtual void goHome() = 0;
    virtual void playSound(const std::string& name) = 0;

    // One call per question presented, for --trace: what is asked and where its answer is.
    virtual void traceQuestion(const std::string& text, int correctPosition) = 0;
};

} // namespace tgp
