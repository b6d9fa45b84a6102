#pragma once
// This game on the engine: its records, its first screen and its start-up sequence.

#include "platform/Platform.hpp"
#include "records/database.hpp"
#include "services/GameContext.hpp"
#include "services/Settings.hpp"
#include "shell/App.hpp"
#include "shell/Timers.hpp"

#include <functional>

namespace tgp {

class Analytics;
class SceneManager;

// Registers every screen of the game with the manager, each handed what it uses.
void registerScreens(SceneManager& scenes, GameContext& game);
using ScreenRegistry = std::function<void(SceneManager&, GameContext&)>;

class Game {
  public:
    // screens says which screens there are: registerScreens, or a test's own.
    Game(const Platform& platform, Analytics& analytics, AppOptions options,
         ScreenRegistry screens);

    App& app() { return app_; }
    GameContext& context() { return game_; }
    // Start-up in its order: status bar, loadDB (its check goes on after the first frame),
    // home without transition, analytics.
    void start();
    int run();
    // Whether a race runs now (Go pressed, not paused for its help, not won or lost): the
    // browser keeps the screen on for it.
    bool raceRunning();
    // Whether Back leaves the game from what is on show (a phone's Back, the browser's):
    // on the first screen with nothing over it.
    bool backLeaves();
    // The pictures of the language now spoken came in after the screens were built.
    void languagePicturesArrived();

  private:
    void watchCheck();
    void checked();
    void offerBackup();

    Platform platform_;
    Analytics& analytics_;
    Database db_;
    Settings settings_;
    GameContext game_{db_, settings_};
    App app_; // its screens go before the records they use
    Timer checkWake_;
    bool checkWanted_ = false;
    bool checkDone_ = false;
};

} // namespace tgp
