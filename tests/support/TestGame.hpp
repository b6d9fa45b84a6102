#pragma once
// The whole app on the headless platform, for screen tests: a fresh data folder, the
// built assets, recorded sounds and analytics, and a loop driven on the virtual clock.
//
//   TestGame game({.screens = registerScreens});
//   game.tapKey("home", "help_button_default");
//   game.settle();
//   EXPECT_EQ(game.scene(), "homehelp");
//
// Touches are in content units. A touch during a change of scene is swallowed, as on a
// device, so settle() after a tap that changes screens.

#include "platform/Analytics.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/App.hpp"
#include "shell/Display.hpp"
#include "shell/Layout.hpp"
#include "support/TempDir.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tgp::test {

struct TestGameOptions {
    std::function<void(SceneManager&)> screens; // e.g. registerScreens
    DeviceInfo device{"Desktop", 1140, 640, "Linux", "GB"};
    bool start = true; // run the start-up (status bar, loadDB, home, analytics)
    bool trace = false;
    unsigned seed = 1;
    std::string packageDir = TGP_ASSET_DIR; // must hold settings.json
};

class TestGame {
  public:
    explicit TestGame(TestGameOptions options = {});
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    HeadlessPlatform& platform() { return *platform_; }
    RecordingAnalytics& analytics() { return analytics_; }
    App& app() { return *app_; }
    Context& ctx() { return app_->context(); }
    SceneManager& scenes() { return app_->scenes(); }
    const TempDir& dataDir() const { return data_; }
    std::uint64_t now() const { return platform_->nowMs(); }

    // Runs the loop for ms of virtual time: every event, timer, transition and frame that
    // falls due fires in order.
    void advance(std::uint64_t ms);
    // Until no change of screen, queued request or animation is left (at most maxMs);
    // timers such as the race clock keep running meanwhile. False when it did not settle.
    bool settle(std::uint64_t maxMs = 10'000);

    // ---- touches, handled at once (the loop runs for the current moment)
    void press(float x, float y, std::int64_t id = 0);
    void move(float x, float y, std::int64_t id = 0);
    void release(float x, float y, std::int64_t id = 0);
    void tap(float x, float y);
    // Presses at the start, moves in steps, releases at the end.
    void drag(float x0, float y0, float x1, float y1, int steps = 10);
    // The centre of a layout entry, in content units.
    Rect keyRect(const std::string& folder, const std::string& key);
    void tapKey(const std::string& folder, const std::string& key);
    // The centre of an object on the stage, wherever its groups put it.
    void tapObject(const DisplayObject& object);
    void typeText(const std::string& utf8);

    // ---- what the game shows and did
    std::string scene() { return scenes().currentSceneName(); }
    std::string overlay() { return scenes().currentOverlayName(); }
    DisplayObject* find(const std::string& name);
    std::vector<DisplayObject*> findAll(const std::string& name);
    // Every text on the stage that is shown (visible, not transparent), in drawing order;
    // button labels and text field contents included.
    std::vector<std::string> texts();
    bool showsText(const std::string& text);
    const std::vector<std::string>& sounds() const { return platform_->effectsPlayed; }
    const std::vector<std::string>& events() const { return analytics_.events; }
    int framesPresented() const { return platform_->framesPresented; }

  private:
    void touch(TouchPhase phase, float x, float y, std::int64_t id);
    TempDir data_;
    std::unique_ptr<HeadlessPlatform> platform_;
    RecordingAnalytics analytics_;
    std::unique_ptr<App> app_;
};

} // namespace tgp::test
