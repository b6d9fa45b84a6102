// What a frame costs on the software renderer at 1140 x 640: a full screen of 60
// objects drawn, one of them moved, and a step of the loop when nothing has changed,
// which must draw nothing.

#include "game/Game.hpp"
#include "platform/Analytics.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "platform/sdl/SdlPlatform.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/conf.hpp"
#include "support/TempDir.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace tgp;

// One shared window: SDL allows one video init per process.
SdlPlatform& window() {
    static test::TempDir data;
    static SdlPlatform platform = [] {
        // No display needed; both can still be chosen from outside.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        SdlOptions o;
        o.dataDir = data.path().string();
        o.packageDir = TGP_ASSET_DIR;
        o.windowW = 1140;
        o.windowH = 640;
        return SdlPlatform(o);
    }();
    return platform;
}

// A screen's worth: a background, 44 pictures in a grid, 10 texts and 5 panels.
void fillScreen(Context& ctx, Group& root) {
    const float w = ctx.conf.contentWidth, h = ctx.conf.contentHeight;
    auto background = std::make_shared<RectShape>(Color{40, 120, 200, 255});
    background->setRect({0, 0, w, h});
    root.insert(background);
    const ImagePtr car = ctx.images.picture("adduser/user_blue_medium_car.png");
    for (int i = 0; i < 44; ++i) {
        auto pic = std::make_shared<Picture>(car, "car");
        pic->setRect({static_cast<float>(i % 11) * w / 11, static_cast<float>(i / 11) * h / 5,
                      w / 11, h / 5});
        root.insert(pic);
    }
    for (int i = 0; i < 10; ++i) {
        root.insert(std::make_shared<Text>(ctx.renderer, "7 x " + std::to_string(i + 1),
                                           TextStyle{"Futura-Medium", 16}));
        root.children().back()->setPosition(static_cast<float>(i) * w / 10, h * 0.85f);
    }
    for (int i = 0; i < 5; ++i) {
        auto panel = std::make_shared<RectShape>(Color{255, 255, 255, 128});
        panel->setRect({static_cast<float>(i) * w / 5, h * 0.8f, w / 6, h / 10});
        root.insert(panel);
    }
}

// The game's services and loop without its screens.
struct BenchApp {
    RecordingAnalytics analytics;
    Game game;
    App& app = game.app();
    Context& ctx = app.context();
    std::shared_ptr<Group> screen = std::make_shared<Group>();
    explicit BenchApp(const Platform& platform) : game(platform, analytics, {}, {}) {
        fillScreen(ctx, *screen);
        app.scenes().stage().insert(screen);
        app.step(0); // the first frame
    }
};

void BM_DrawFullScreen(benchmark::State& state) {
    BenchApp b(window());
    Stage& stage = b.app.scenes().stage();
    for (auto _ : state) {
        window().redrawWhole(); // the same frame again would draw nothing
        window().beginFrame();
        stage.draw(window(), 0, 0, 1);
        window().endFrame();
    }
    state.counters["objects"] = static_cast<double>(b.screen->children().size());
}
BENCHMARK(BM_DrawFullScreen)->Unit(benchmark::kMicrosecond);

// One picture of the 60 moved: only its old and new places are drawn again.
void BM_DrawOneMove(benchmark::State& state) {
    BenchApp b(window());
    Stage& stage = b.app.scenes().stage();
    DisplayObject& car = *b.screen->children()[1];
    float x = car.x();
    for (auto _ : state) {
        x = x > 100 ? 0 : x + 1;
        car.setX(x);
        window().beginFrame();
        stage.draw(window(), 0, 0, 1);
        state.counters["pixels"] = static_cast<double>(window().endFrame().pixels);
    }
}
BENCHMARK(BM_DrawOneMove)->Unit(benchmark::kMicrosecond);

void BM_IdleStep(benchmark::State& state) {
    BenchApp b(window());
    for (auto _ : state) {
        b.app.step(0);
    }
}
BENCHMARK(BM_IdleStep)->Unit(benchmark::kMicrosecond);

// The same on the headless backend, which counts the frames: none may be drawn.
void BM_IdleStepHeadless(benchmark::State& state) {
    test::TempDir data;
    HeadlessPlatform platform({TGP_ASSET_DIR, data.path().string()});
    BenchApp b(platform);
    const int before = platform.framesPresented;
    for (auto _ : state) {
        b.app.step(0);
    }
    state.counters["frames_drawn"] = platform.framesPresented - before;
}
BENCHMARK(BM_IdleStepHeadless)->Unit(benchmark::kMicrosecond);

// A text needing fallback faces, each time at a size not drawn before, as when the
// window is resized: what is found out about a face once should not be asked again.
void BM_FallbackTextAtNewSizes(benchmark::State& state) {
    float size = 10;
    for (auto _ : state) {
        size += 0.5f;
        float w = 0, h = 0;
        benchmark::DoNotOptimize(
            window().renderText("Ana\u0928\u092e\U0001F600", {"Futura-Medium", size}, w, h));
    }
    // Each face open at a size holds its file open.
    std::error_code error;
    const auto files = std::distance(std::filesystem::directory_iterator("/proc/self/fd", error),
                                     std::filesystem::directory_iterator());
    state.counters["open_files"] = static_cast<double>(files);
}
BENCHMARK(BM_FallbackTextAtNewSizes)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
