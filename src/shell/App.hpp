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

class KeyFocus;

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
    KeyFocus& keys();

    // The first scene, without transition, on the stage before anything else happens.
    void showFirstScene(ScreenId id);
    // One calm line over every screen for a few seconds.
    void notify(const std::string& line);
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
    // Runs at the end of every step, once its frame is on show: work that must not hold a
    // tap back. leaving: the game has just gone out of sight or is quitting.
    void setAfterStep(std::function<void(bool leaving)> work);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tgp
