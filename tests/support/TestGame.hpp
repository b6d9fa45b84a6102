#pragma once
// The whole app on the headless platform, for screen tests: a fresh data folder, the
// built assets, recorded sounds and analytics, and a loop driven on the virtual clock.
//
//   TestGame game({.screens = registerScreens});
//   game.tapKey("home", "help_button_default");
//   game.settle();
//   EXPECT_EQ(game.scene(), "homehelp");

#include "entry/headless/GameDriver.hpp"
#include "game/Game.hpp"
#include "game/start.hpp"
#include "navigation/screens.hpp"
#include "platform/Analytics.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tgp::test {

// A screen only a test has, numbered past the game's own.
constexpr ScreenId testScreen(int n) {
    return static_cast<ScreenId>(static_cast<int>(ScreenId::none) + 1 + n);
}

struct TestGameOptions {
    ScreenRegistry screens; // e.g. registerScreens
    DeviceInfo device{"Desktop", 1140, 640, "Linux", "GB"};
    bool start = true;  // run the start-up (status bar, loadDB, home, analytics)
    bool trace = false; // lines go to traceLines()
    unsigned seed = 1;
    std::string packageDir = TGP_ASSET_DIR; // must hold settings.json
};

class TestGame : public GameDriver {
  public:
    explicit TestGame(TestGameOptions options = {});
    ~TestGame() override;
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    HeadlessPlatform& platform() { return *platform_; }
    RecordingAnalytics& analytics() { return analytics_; }
    App& app() override { return started_->game.app(); }
    GameContext& gameContext() { return started_->game.context(); }
    Game& game() { return started_->game; }
    // The game's start-up, for a game made with start = false, up to the check of the
    // records and their copy.
    void start();
    const TempDir& dataDir() const { return data_; }

    // ---- what the game did
    const std::vector<std::string>& sounds() const { return platform_->effectsPlayed; }
    const std::vector<std::string>& events() const { return analytics_.events; }
    int framesPresented() const { return platform_->framesPresented; }
    const std::vector<std::string>& traceLines() const { return traceLines_; }

  protected:
    void post(const Event& event) override { platform_->push(event); }

  private:
    void awaitChecks();
    TempDir data_;
    std::vector<std::string> traceLines_;
    std::unique_ptr<HeadlessPlatform> platform_;
    RecordingAnalytics analytics_;
    std::unique_ptr<StartedGame> started_;
};

} // namespace tgp::test
