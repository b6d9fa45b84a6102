#pragma once
// Start-up and the event loop. The loop sleeps until the next event, timer or
// transition deadline and draws only when something changed.

#include "shell/Context.hpp"
#include "shell/Scene.hpp"
#include "shell/Trace.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tgp {

class Analytics;

struct AppOptions {
    bool trace = false;
    // Registers the screens the app can show: the game passes registerScreens, a test only
    // the screens it drives, so that it links without the rest of the game.
    std::function<void(SceneManager&)> screens;
    Trace::Sink traceSink = {}; // stderr when empty
    // One line per presented frame on stderr: how long it took to draw and how much of
    // the window it drew. Apart from the trace, which must not depend on the machine.
    bool frameTimes = false;
};

class App {
  public:
    App(const Platform& platform, Analytics& analytics, AppOptions options);
    ~App();

    Context& context();
    SceneManager& scenes();

    // Start-up in its order: status bar, loadDB, home without transition, analytics.
    void start();
    // Handles every event, timer and transition that is due, then draws if anything
    // changed. Waits at most maxWaitMs for the first event (0: does not wait).
    // Returns false once the game has been asked to quit.
    bool step(int maxWaitMs);
    // step() until quit.
    int run();
    // Milliseconds until a timer, transition or frame is due (-1: nothing is pending), for
    // a host whose own loop calls step() and can rest meanwhile.
    int idleMs();
    void requestQuit();

  private:
    void offerBackup();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Registers every screen of the game with the manager (defined in game/).
void registerScreens(SceneManager& scenes);

} // namespace tgp
