#pragma once
// The race scene: the top bar, the question with its four answer buttons and their marks,
// the car track, and the two panels that open a race, all drawing one RaceState.

#include "questions/answers.hpp"
#include "race/RaceState.hpp"
#include "race/RaceView.hpp"
#include "race/lib_progressbar.hpp"
#include "shell/Layout.hpp"
#include "shell/LayoutScreen.hpp"

#include <array>
#include <memory>

namespace tgp {

class Database;
struct Settings;

class Gameplay final : public LayoutScreen, public Takes<ChosenRace>, private RaceView {
  public:
    Gameplay(Context& ctx, Database& db, const Settings& settings);

    void create() override;
    void willEnter() override;
    void enter() override;
    void exit() override;
    void overlayEnded(const std::string& overlayName, OverlayResult result) override;
    void suspend() override;
    void resume() override;

    const RaceState& race() const { return race_; }
    const ProgressBar& track() const { return *track_; }

  private:
    Database& db;
    const Settings& settings;
    // ---- RaceView
    void showQuestion(const QuestionShown& question) override;
    void hideQuestion() override;
    void setAnswerButtonsEnabled(bool enabled) override;
    void showTick(int button) override;
    void showCross(int button) override;
    void showAnswer(int button) override;
    void removeMarks() override;
    void setClockText(const std::string& text) override;
    void updateTimerAssets(const std::string& player, int round) override;
    void setUserProgress(int correctAnswers) override;
    void updateSystemProgress(std::int64_t elapsed, std::int64_t limit) override;
    void showIntroPanel(const IntroPanel& panel) override;
    void removeIntroPanel() override;
    void showStartPanel() override;
    void removeStartPanel() override;
    void showResult(RaceOutcome outcome, const WonRace& won) override;
    void showLoss(const LostRace& lost) override;
    void showAllowanceOver(const AllowanceOver& over) override;
    void showPracticeDone(const PracticeDone& done) override;
    void showRaceHelp() override;
    void goToRaceSelection() override;
    void goHome() override;
    void playSound(const std::string& name) override;
    void traceQuestion(const std::string& text, int correctPosition) override;

    void takeRace();
    void buildTopBar();
    void buildEntryElements();
    void buildColours(const std::string& colour);
    void showPanelLayer();
    void removePanel();
    void addMark(int button, const std::string& path, float dx, float dy, float w, float h);

    // Which colour each question takes carries on from race to race for the whole run, and
    // so does this scene.
    ColourCursor colours_;
    RaceState race_;
    std::shared_ptr<Group> entryLayer_, colourLayer_, questionLayer_, marksLayer_, soundLayer_,
        panelLayer_;
    std::shared_ptr<Text> clockText_, questionNumber_, questionText_;
    std::array<std::shared_ptr<ImageButton>, answerButtons> answers_{};
    std::unique_ptr<ProgressBar> track_;
    int shownNumber_ = 0;
};

} // namespace tgp
