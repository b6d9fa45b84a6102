#pragma once
// This game on the engine: its records, its first screen and its start-up sequence.

#include "platform/Platform.hpp"
#include "records/database.hpp"
#include "shell/App.hpp"
#include "shell/Timers.hpp"

namespace tgp {

class Analytics;
class SceneManager;

// Registers every screen of the game with the manager.
void registerScreens(SceneManager& scenes);

class Game {
  public:
    // options.screens says which screens there are: registerScreens, or a test's own.
    Game(const Platform& platform, Analytics& analytics, AppOptions options);

    App& app() { return app_; }
    // Start-up in its order: status bar, loadDB (its check goes on after the first frame),
    // home without transition, analytics.
    void start();
    int run();

  private:
    void watchCheck();
    void checked();
    void offerBackup();

    Platform platform_;
    Analytics& analytics_;
    Database db_;
    App app_; // its screens go before the records they use
    Timer checkWake_;
    bool checkWanted_ = false;
    bool checkDone_ = false;
};

} // namespace tgp
