#pragma once
// A race on a virtual clock over a real database, with a view that records what the
// race asked of its screen.

#include "platform/headless/HeadlessPlatform.hpp"
#include "race/RaceState.hpp"
#include "records/database.hpp"
#include "support/ManualClock.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

namespace tgp::test {

struct RecordingView : RaceView {
    void showQuestion(const QuestionShown& q) override { questions.push_back(q); }
    void hideQuestion() override { log.push_back("hideQuestion"); }
    void setAnswerButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    void showTick(int b) override { marks.push_back("tick " + std::to_string(b)); }
    void showCross(int b) override { marks.push_back("cross " + std::to_string(b)); }
    void showAnswer(int b) override { marks.push_back("answer " + std::to_string(b)); }
    void removeMarks() override { marks.clear(); }
    void setClockText(const std::string& text) override { clockText = text; }
    void updateTimerAssets(const std::string& player, int round) override {
        log.push_back("cars " + player + " " + std::to_string(round));
    }
    void setUserProgress(int n) override { userProgress = n; }
    void updateSystemProgress(std::int64_t e, std::int64_t limit) override {
        systemProgress.emplace_back(e, limit);
    }
    void showIntroPanel(const IntroPanel& panel) override {
        intros.push_back(panel);
        introShown = true;
    }
    void removeIntroPanel() override { introShown = false; }
    void showStartPanel() override { startPanelShown = true; }
    void removeStartPanel() override { startPanelShown = false; }
    void showResult(RaceOutcome outcome, const WonRace& won) override {
        overlays.emplace_back(Result{outcome, won});
    }
    void showLoss(const LostRace& lost) override { overlays.emplace_back(lost); }
    void showAllowanceOver(const AllowanceOver& over) override { overlays.emplace_back(over); }
    void showPracticeDone(const PracticeDone& done) override { overlays.emplace_back(done); }
    void showRaceHelp() override { log.push_back("help"); }
    void goToRaceSelection() override { log.push_back("raceSelection"); }
    void goHome() override { log.push_back("home"); }
    void playSound(const std::string& name) override { sounds.push_back(name); }
    void traceQuestion(const std::string& text, int correct) override {
        traces.push_back(text + " " + std::to_string(correct));
    }

    std::vector<QuestionShown> questions;
    std::vector<std::string> marks, log, sounds, traces;
    std::vector<std::pair<std::int64_t, std::int64_t>> systemProgress;
    std::vector<IntroPanel> intros;
    // A won race's overlay: the outcome that chooses it, and what it is handed.
    struct Result {
        RaceOutcome outcome;
        WonRace won;
        bool operator==(const Result&) const = default;
    };
    using Overlay = std::variant<Result, LostRace, AllowanceOver, PracticeDone>;
    std::vector<Overlay> overlays;
    RaceOutcome resultShown() const { return std::get<Result>(overlays.back()).outcome; }
    std::string clockText;
    int userProgress = -1;
    bool buttonsEnabled = false, introShown = false, startPanelShown = false;
};

class RaceFixture : public ::testing::Test {
  protected:
    static constexpr const char* anna = "Anna";

    RaceFixture()
        : db(dir.file("maths.sqlite")), timers([this] { return now; }),
          random(HeadlessOptions{dir.path().string(), dir.path().string()}),
          race(db, timers, random, view, colours) {
        db.loadDB();
        db.insertUser(anna, "user_blue_slow_car");
    }

    void advance(std::uint64_t ms) { runTimersFor(timers, now, ms); }

    // Scene entry: set-up and the intro panel.
    void enter(RaceType type, int level = 7) {
        race.setRace(anna, level, type);
        race.reloadScene();
        race.createAlert();
    }
    // GO, and "Play game" when the allowance start panel comes up.
    void go() {
        race.onGoRelease();
        if (race.phase() == RacePhase::StartPanel) {
            race.onPlayGameRelease();
        }
    }
    int wrongButton() const { return race.answers().correctPosition % 4 + 1; }
    void answerRight() {
        race.onAnswerRelease(race.answers().correctPosition);
        advance(RaceState::nextQuestionDelayMs);
    }
    // Waits `seconds` of race clock, then gives twelve right answers in 600 ms.
    void winIn(int seconds) {
        advance(static_cast<std::uint64_t>(seconds) * 1000);
        while (race.phase() == RacePhase::Running) {
            answerRight();
        }
    }
    std::int64_t racingTime() const {
        const auto rows = db.getGameTimer(anna);
        return rows.empty() ? -1 : rows.front();
    }

    TempDir dir;
    Database db;
    std::uint64_t now = 0;
    Timers timers;
    HeadlessPlatform random;
    ColourCursor colours;
    RecordingView view;
    RaceState race;
};

} // namespace tgp::test
