#pragma once
// The whole game on the SDL backend without a window to show: SDL's offscreen video, its
// software renderer, the built assets and fonts, a virtual clock and a seeded random
// source, so the frame after the same script is the same frame on every run.

#include "entry/headless/GameDriver.hpp"
#include "game/Game.hpp"
#include "platform/Analytics.hpp"
#include "platform/sdl/SdlPlatform.hpp"
#include "support/TempDir.hpp"

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace tgp::test {

// A row of the content-area table, shown in a small window of its screen's shape.
struct ShotDevice {
    std::string name;  // the reference folder
    std::string model; // as --device
    int screenW = 0;   // as --screen; 0: the window is the screen
    int screenH = 0;
    int windowW = 0;
    int windowH = 0;
};

// Through GL the game needs an X server (DISPLAY) and draws as that machine's GL does.
enum class ShotDraw { Software, Gl };

class ShotGame : public GameDriver {
  public:
    ShotGame(const ShotDevice& device, const std::string& localeCountry,
             ShotDraw draw = ShotDraw::Software);
    ~ShotGame() override;
    ShotGame(const ShotGame&) = delete;
    ShotGame& operator=(const ShotGame&) = delete;

    App& app() override { return game_->app(); }
    GameContext& gameContext() { return game_->context(); }
    SdlPlatform& platform() { return *platform_; }
    // Draws the stage afresh and writes it as a PNG.
    bool saveFrame(const std::string& path);
    // What the game wrote to its error stream, such as a picture it could not find: a
    // screen built without it is no screen to keep as a reference.
    std::string complaints() const { return complaints_.str(); }
    // Where the content area lies in a saved frame of w x h pixels.
    Rect contentPixels(int w, int h) const;

  protected:
    void post(const Event& event) override { platform_->post(event); }

  private:
    std::ostringstream complaints_;
    std::streambuf* cerr_;
    TempDir data_;
    std::unique_ptr<SdlPlatform> platform_;
    RecordingAnalytics analytics_;
    std::unique_ptr<Game> game_;
};

} // namespace tgp::test
