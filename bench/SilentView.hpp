#pragma once
// A race screen that draws nothing, for benchmarks that drive RaceState alone.

#include "race/RaceView.hpp"

namespace tgp::bench {

struct SilentView : RaceView {
    void showQuestion(const QuestionShown&) override {}
    void hideQuestion() override {}
    void setAnswerButtonsEnabled(bool) override {}
    void showTick(int) override {}
    void showCross(int) override {}
    void showAnswer(int) override {}
    void removeMarks() override {}
    void setClockText(const std::string&) override {}
    void updateTimerAssets(const std::string&, int) override {}
    void setUserProgress(int) override {}
    void updateSystemProgress(std::int64_t, std::int64_t) override {}
    void showIntroPanel(const IntroPanel&) override {}
    void removeIntroPanel() override {}
    void showStartPanel() override {}
    void removeStartPanel() override {}
    void showResult(RaceOutcome, const WonRace&) override {}
    void showLoss(const LostRace&) override {}
    void showAllowanceOver(const AllowanceOver&) override {}
    void showPracticeDone(const PracticeDone&) override {}
    void showRaceHelp() override {}
    void goToRaceSelection() override {}
    void goHome() override {}
    void playSound(const std::string&) override {}
    void traceQuestion(const std::string&, int) override {}
};

} // namespace tgp::bench
