#include "ShotGame.hpp"

#include "platform/letterbox.hpp"
#include "shell/Context.hpp"
#include "shell/conf.hpp"

#include <cstdlib>

namespace tgp::test {

namespace {

SdlOptions sdlOptions(const ShotDevice& device, const std::string& dataDir,
                      const std::string& localeCountry, ShotDraw draw) {
    // Chosen here, not inherited: a GPU renderer would draw differently on every machine.
    const bool gl = draw == ShotDraw::Gl;
    setenv("SDL_VIDEODRIVER", gl ? "x11" : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", gl ? "opengl" : "software", 1);
    SdlOptions o;
    if (gl) {
        o.renderer = RendererChoice::Gpu;
    }
    o.dataDir = dataDir;
    o.packageDir = TGP_ASSET_DIR;
    o.deviceModel = device.model;
    // A row without a screen of its own is the window, not the machine's display.
    o.screenW = device.screenW > 0 ? device.screenW : device.windowW;
    o.screenH = device.screenH > 0 ? device.screenH : device.windowH;
    o.platformName = "Linux";
    o.localeCountry = localeCountry;
    o.windowW = device.windowW;
    o.windowH = device.windowH;
    o.virtualClock = true;
    o.seed = 1;
    return o;
}

} // namespace

ShotGame::ShotGame(const ShotDevice& device, const std::string& localeCountry, ShotDraw draw)
    : cerr_(std::cerr.rdbuf(complaints_.rdbuf())),
      platform_(std::make_unique<SdlPlatform>(
          sdlOptions(device, data_.path().string(), localeCountry, draw))),
      game_(std::make_unique<Game>(*platform_, analytics_, AppOptions{}, registerScreens)) {
    game_->start();
    advance(0);
}

ShotGame::~ShotGame() {
    game_.reset();
    platform_.reset();
    std::cerr.rdbuf(cerr_);
}

bool ShotGame::saveFrame(const std::string& path) {
    // The frame of this moment, not the last one the loop found time to draw.
    scenes().stage().setDirty();
    advance(1000 / platform_->refreshRateHz());
    return platform_->saveFrame(path);
}

Rect ShotGame::contentPixels(int w, int h) const {
    const Conf& conf = game_->app().context().conf;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float scale = fitScale(fw, fh, conf.contentWidth, conf.contentHeight);
    const float cw = conf.contentWidth * scale, ch = conf.contentHeight * scale;
    return {(fw - cw) / 2, (fh - ch) / 2, cw, ch};
}

} // namespace tgp::test
