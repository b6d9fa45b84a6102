// The SDL backend on SDL's offscreen video and dummy audio, so it runs without a display.

#include "platform/files.hpp"
#include "platform/sdl/SdlPlatform.hpp"

#include "platform/device.hpp"
#include "scratch.hpp"
#include "support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tgp {
namespace {

class SdlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    SdlOptions options(int windowW = 1140, int windowH = 640) const {
        SdlOptions o;
        o.dataDir = documents.path() + "/data";
        o.packageDir = package.path();
        o.windowW = windowW;
        o.windowH = windowH;
        o.localeCountry = "GB";
        return o;
    }
    // The system's own font stands in for the game's, which the package build provides.
    void installFont(const std::string& asName) const {
        const char* system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!std::filesystem::exists(system)) {
            GTEST_SKIP() << "no system font to measure with";
        }
        std::filesystem::create_directories(package.path() + "/fonts");
        std::filesystem::copy_file(system, package.path() + "/fonts/" + asName);
    }
    // The one window of the test, for reading back what was drawn.
    static SDL_Renderer* renderer() {
        for (Uint32 id = 1; id < 1000; ++id) {
            if (SDL_Window* w = SDL_GetWindowFromID(id)) {
                return SDL_GetRenderer(w);
            }
        }
        return nullptr;
    }

    test::ScratchDir package;
    test::ScratchDir documents;
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

struct LetterboxCase {
    const char* name;
    int windowW, windowH;
    float contentW, contentH;
    int pointX, pointY; // window
    float expectX, expectY;
};

TEST_F(SdlTest, TouchesAreMappedIntoContentUnitsThroughTheLetterbox) {
    const LetterboxCase cases[] = {
        // 4:3: bands above and below, 50 pixels each at a scale of 800 / 480.
        {"4:3 top edge", 800, 600, 480, 300, 400, 50, 240, 0},
        {"4:3 lower band", 800, 600, 480, 300, 0, 575, 0, 315},
        // 21:9: bands left and right, 198 pixels each at a scale of 540 / 300.
        {"21:9 corner", 1260, 540, 480, 300, 198, 540, 0, 300},
        {"21:9 left band", 1260, 540, 480, 300, 18, 270, -100, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SdlPlatform platform(options(c.windowW, c.windowH));
        platform.setContentSize(c.contentW, c.contentH);
        Event e;
        while (platform.waitEvent(e, 0)) {
        }
        pushMouse(SDL_MOUSEBUTTONDOWN, c.pointX, c.pointY);
        pushMouse(SDL_MOUSEMOTION, c.pointX, c.pointY);
        pushMouse(SDL_MOUSEBUTTONUP, c.pointX, c.pointY);
        for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}) {
            ASSERT_TRUE(platform.waitEvent(e, 0));
            ASSERT_EQ(e.kind, Event::Kind::Touch);
            EXPECT_EQ(e.touch.phase, phase);
            EXPECT_EQ(e.touch.id, 0);
            EXPECT_NEAR(e.touch.x, c.expectX, 0.01);
            EXPECT_NEAR(e.touch.y, c.expectY, 0.01);
        }
    }
}

TEST_F(SdlTest, FingersAreTouchesOfTheirOwnAndMouseEchoesOfThemAreDropped) {
    SdlPlatform platform(options(1260, 540));
    platform.setContentSize(480, 300);
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    SDL_PushEvent(&finger);
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&echo);
    SDL_Event hover{};
    hover.type = SDL_MOUSEMOTION; // no button held: not a touch
    SDL_PushEvent(&hover);

    ASSERT_TRUE(platform.waitEvent(e, 0));
    EXPECT_EQ(e.kind, Event::Kind::Touch);
    EXPECT_NE(e.touch.id, 0);
    EXPECT_NEAR(e.touch.x, 240, 0.01);
    EXPECT_NEAR(e.touch.y, 150, 0.01);
    EXPECT_FALSE(platform.waitEvent(e, 0));
}

TEST_F(SdlTest, KeysTextAndQuitBecomeGameEvents) {
    SdlPlatform platform(options());
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "\xc3\xa9", sizeof text.text.text);
    SDL_PushEvent(&text);
    for (const SDL_Keycode key : {SDLK_BACKSPACE, SDLK_RETURN}) {
        SDL_Event k{};
        k.type = SDL_KEYDOWN;
        k.key.keysym.sym = key;
        SDL_PushEvent(&k);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    const Event::Kind expected[] = {Event::Kind::TextInput, Event::Kind::KeyBackspace,
                                    Event::Kind::KeyReturn, Event::Kind::Quit};
    for (const Event::Kind kind : expected) {
        ASSERT_TRUE(platform.waitEvent(e, 0));
        EXPECT_EQ(e.kind, kind);
    }
    EXPECT_FALSE(platform.waitEvent(e, 0));
}

TEST_F(SdlTest, GoingOutOfSightAndBackBecomeGameEvents) {
    SdlPlatform platform(options());
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    std::vector<Event::Kind> expected;
    const std::pair<Uint8, Event::Kind> windowCases[] = {
        {SDL_WINDOWEVENT_MINIMIZED, Event::Kind::Hidden},
        {SDL_WINDOWEVENT_HIDDEN, Event::Kind::Hidden},
        {SDL_WINDOWEVENT_RESTORED, Event::Kind::Shown},
        {SDL_WINDOWEVENT_SHOWN, Event::Kind::Shown},
        {SDL_WINDOWEVENT_EXPOSED, Event::Kind::Redraw},
    };
    for (const auto& [event, kind] : windowCases) {
        SDL_Event w{};
        w.type = SDL_WINDOWEVENT;
        w.window.event = event;
        SDL_PushEvent(&w);
        expected.push_back(kind);
    }
    const std::pair<Uint32, Event::Kind> appCases[] = {
        {SDL_APP_WILLENTERBACKGROUND, Event::Kind::Hidden},
        {SDL_APP_DIDENTERBACKGROUND, Event::Kind::Hidden},
        {SDL_APP_DIDENTERFOREGROUND, Event::Kind::Shown},
        {SDL_APP_TERMINATING, Event::Kind::Quit},
    };
    for (const auto& [type, kind] : appCases) {
        SDL_Event a{};
        a.type = type;
        SDL_PushEvent(&a);
        expected.push_back(kind);
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_TRUE(platform.waitEvent(e, 0)) << i;
        EXPECT_EQ(e.kind, expected[i]) << i;
    }
    EXPECT_FALSE(platform.waitEvent(e, 0));
}

void pushKey(SDL_Keycode key, bool repeat = false) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = key;
    k.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&k);
}

TEST_F(SdlTest, GameKeysAreConvertedOnceAndHeldOnesActOnce) {
    SdlPlatform platform(options());
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    const std::pair<SDL_Keycode, Key> keys[] = {
        {SDLK_1, Key::Digit1},      {SDLK_KP_4, Key::Digit4},       {SDLK_ESCAPE, Key::Back},
        {SDLK_AC_BACK, Key::Back},  {SDLK_LEFT, Key::Left},         {SDLK_DOWN, Key::Down},
        {SDLK_PAGEUP, Key::PageUp}, {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_HOME, Key::Home},
        {SDLK_END, Key::End},
    };
    for (const auto& [sym, key] : keys) {
        pushKey(sym);
    }
    for (const auto& [sym, key] : keys) {
        ASSERT_TRUE(platform.waitEvent(e, 0)) << SDL_GetKeyName(sym);
        EXPECT_EQ(e.kind, Event::Kind::Key);
        EXPECT_EQ(e.key, key) << SDL_GetKeyName(sym);
    }
    // A held digit, Escape, Return, Home or End acts once; a held arrow or page key walks
    // on; other keys are not the game's.
    for (const SDL_Keycode held : {SDLK_2, SDLK_ESCAPE, SDLK_RETURN, SDLK_a, SDLK_5, SDLK_END}) {
        pushKey(held, held != SDLK_a && held != SDLK_5);
    }
    pushKey(SDLK_RIGHT, true);
    pushKey(SDLK_PAGEDOWN, true);
    std::vector<Key> got;
    // Twice over: SDL ends a poll at the marker it queued before these were pushed.
    for (int pass = 0; pass < 2; ++pass) {
        while (platform.waitEvent(e, 0)) {
            EXPECT_EQ(e.kind, Event::Kind::Key);
            got.push_back(e.key);
        }
    }
    EXPECT_EQ(got, (std::vector<Key>{Key::Right, Key::PageDown}));
}

TEST_F(SdlTest, EscapeLeavesFullScreenBeforeItGoesBack) {
    SdlPlatform platform(options());
    SDL_Window* window = SDL_GetWindowFromID(1);
    for (Uint32 id = 1; window == nullptr && id < 1000; ++id) {
        window = SDL_GetWindowFromID(id);
    }
    ASSERT_NE(window, nullptr);
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    pushKey(SDLK_F11);
    EXPECT_FALSE(platform.waitEvent(e, 0));
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) {
        GTEST_SKIP() << "this video driver has no full screen";
    }
    pushKey(SDLK_ESCAPE);
    for (int pass = 0; pass < 2; ++pass) {
        while (platform.waitEvent(e, 0)) {
            EXPECT_NE(e.kind, Event::Kind::Key);
        }
    }
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0u);
    pushKey(SDLK_ESCAPE);
    bool back = false;
    for (int pass = 0; pass < 2; ++pass) {
        while (platform.waitEvent(e, 0)) {
            back = back || (e.kind == Event::Kind::Key && e.key == Key::Back);
        }
    }
    EXPECT_TRUE(back);
}

TEST_F(SdlTest, TheWheelScrollsAtThePointerInContentUnits) {
    SdlPlatform platform(options(1140, 640));
    platform.setContentSize(570, 320); // two window pixels a unit
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -1; // one notch towards the user: on down the page
    wheel.wheel.preciseX = 0.5f;
    wheel.wheel.mouseX = 200;
    wheel.wheel.mouseY = 100;
    SDL_PushEvent(&wheel);
    ASSERT_TRUE(platform.waitEvent(e, 0));
    EXPECT_EQ(e.kind, Event::Kind::Wheel);
    EXPECT_GT(e.wheelY, 0);
    EXPECT_FLOAT_EQ(e.wheelX, e.wheelY / 2);
    EXPECT_FLOAT_EQ(e.touch.x, 100);
    EXPECT_FLOAT_EQ(e.touch.y, 50);
}

TEST_F(SdlTest, TheWindowShowsTheGamesIconWhenThePackageHasIt) {
    {
        SdlPlatform without(options());
        EXPECT_FALSE(without.hasWindowIcon());
    }
    package.writePng("icon/tables-gp@4x.png", 64, 64);
    SdlPlatform platform(options());
    EXPECT_TRUE(platform.hasWindowIcon());
}

TEST_F(SdlTest, DeviceAndScaleFollowTheEmulatedScreen) {
    SdlPlatform window(options(1140, 640));
    window.setContentSize(480, 310);
    DeviceInfo d = window.device();
    EXPECT_EQ(d.model, "Desktop");
    EXPECT_EQ(d.screenPixelsW, 1140);
    EXPECT_EQ(d.screenPixelsH, 640);
    EXPECT_EQ(d.localeCountry, "GB");
    EXPECT_FALSE(d.platformName.empty());
    EXPECT_FLOAT_EQ(window.pixelsPerContentUnit(), 640.0f / 310);
    EXPECT_TRUE(std::filesystem::is_directory(window.cachesDir()));
    EXPECT_TRUE(std::filesystem::is_directory(window.tempDir()));
}

struct WindowFitCase {
    int usableW, usableH, expectW, expectH;
};

TEST(WindowFit, TheFirstWindowSuitsItsDisplay) {
    for (const auto& c : {WindowFitCase{3840, 2100, 2304, 1296}, // a 4K desktop: 60 %
                          WindowFitCase{1280, 720, 1140, 640},   // the default fits as it is
                          WindowFitCase{1366, 728, 1140, 640},   //
                          WindowFitCase{1024, 738, 921, 517}}) { // a small screen: 90 %
        SCOPED_TRACE(std::to_string(c.usableW) + "x" + std::to_string(c.usableH));
        int w = 1140, h = 640;
        fitWindowToDisplay(c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.expectW);
        EXPECT_EQ(h, c.expectH);
    }
}

TEST_F(SdlTest, TheLargestWindowIsTheDisplayUnlessAScreenIsPosed) {
    SdlPlatform window(options(1140, 640));
    int w = 0, h = 0;
    window.largestWindowPixels(w, h);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    SdlOptions o = options(1140, 640);
    o.screenW = 2436;
    o.screenH = 1125;
    SdlPlatform posed(o);
    posed.largestWindowPixels(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(SdlTest, AnEmulatedTabletScalesByItsScreenNotTheWindow) {
    SdlOptions o = options(1140, 640);
    o.deviceModel = "iPad";
    o.screenW = 1536; // reported in portrait
    o.screenH = 2048;
    o.platformName = "iOS";
    SdlPlatform tablet(o);
    tablet.setContentSize(480, 300);
    EXPECT_EQ(tablet.device().model, "iPad");
    EXPECT_EQ(tablet.device().platformName, "iOS");
    EXPECT_FLOAT_EQ(tablet.pixelsPerContentUnit(), 2048.0f / 480);
}

TEST_F(SdlTest, PicturesLoadWithTheirPixelSize) {
    package.writePng("home/car.png", 30, 12);
    SdlPlatform platform(options());
    const ImagePtr car = platform.loadImage("home/car.png");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->pixelWidth(), 30);
    EXPECT_EQ(car->pixelHeight(), 12);
    EXPECT_EQ(platform.loadImage("home/none.png"), nullptr);
}

TEST_F(SdlTest, PicturesFarLargerThanAnyScreenNeedsAreRefusedByTheirHeader) {
    package.writePng("home/widest.png", static_cast<int>(maxPictureSide), 1);
    package.writePng("home/too_wide.png", static_cast<int>(maxPictureSide) + 1, 1);
    package.writePng("home/too_tall.png", 1, static_cast<int>(maxPictureSide) + 1);
    SdlPlatform platform(options());
    EXPECT_NE(platform.loadImage("home/widest.png"), nullptr);
    EXPECT_EQ(platform.loadImage("home/too_wide.png"), nullptr);
    EXPECT_EQ(platform.loadImage("home/too_tall.png"), nullptr);
}

TEST_F(SdlTest, APictureOutOfSightGivesBackItsPixelsAndDrawsTheSameWhenBack) {
    package.writePng("home/car.png", 30, 12);
    SdlPlatform platform(options(200, 100));
    platform.setContentSize(200, 100);
    const ImagePtr car = platform.loadImage("home/car.png");
    ASSERT_NE(car, nullptr);
    SDL_Renderer* r = renderer();
    ASSERT_NE(r, nullptr);
    const auto frameWithCar = [&](bool drawn) {
        platform.beginFrame();
        if (drawn) {
            platform.drawImage(*car, {10, 10, 30, 12}, 1);
        }
        platform.endFrame();
        Uint32 p = 0;
        SDL_Rect at{20, 15, 1, 1};
        SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGBA8888, &p, 4);
        return p;
    };
    EXPECT_EQ(frameWithCar(true), 0xC82828FFu);
    platform.releaseUndrawnPictures();
    EXPECT_EQ(platform.residentPictures(), 1u) << "the latest frame drew it";
    EXPECT_EQ(frameWithCar(false), 0x000000FFu);
    platform.releaseUndrawnPictures();
    EXPECT_EQ(platform.residentPictures(), 0u);
    EXPECT_EQ(frameWithCar(true), 0xC82828FFu) << "loaded again for the frame that shows it";
    EXPECT_EQ(platform.residentPictures(), 1u);
    EXPECT_EQ(car->pixelWidth(), 30);
}

TEST_F(SdlTest, APictureOutsideItsClipOrTheWindowIsNotMadeATexture) {
    package.writePng("home/car.png", 30, 12);
    SdlPlatform platform(options(200, 100));
    platform.setContentSize(200, 100);
    const ImagePtr car = platform.loadImage("home/car.png");
    ASSERT_NE(car, nullptr);
    const auto draw = [&](const Rect& at, std::optional<Rect> clip) {
        platform.beginFrame();
        platform.setClip(clip);
        platform.drawImage(*car, at, 1);
        platform.endFrame();
        return platform.residentPictures();
    };
    EXPECT_EQ(draw({250, 10, 30, 12}, std::nullopt), 0u) << "beyond the window";
    EXPECT_EQ(draw({10, 10, 30, 12}, Rect{100, 0, 100, 100}), 0u) << "scrolled out of its list";
    EXPECT_EQ(draw({90, 10, 30, 12}, Rect{100, 0, 100, 100}), 1u) << "partly in sight";
}

TEST_F(SdlTest, APictureWhosePixelsCannotBeDecodedDrawsNothingAndSaysWhyOnce) {
    package.writePng("home/car.png", 30, 12);
    const std::string whole = test::fileBytes(package.path() + "/home/car.png");
    package.writeText("home/broken.png", whole.substr(0, whole.size() / 2));
    SdlPlatform platform(options(200, 100));
    platform.setContentSize(200, 100);
    const ImagePtr broken = platform.loadImage("home/broken.png");
    ASSERT_NE(broken, nullptr) << "its header gives its size";
    EXPECT_EQ(broken->pixelWidth(), 30);
    SDL_Renderer* r = renderer();
    ASSERT_NE(r, nullptr);
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame) {
        platform.beginFrame();
        platform.drawImage(*broken, {10, 10, 30, 12}, 1);
        platform.fillRect({0, 0, 1, 1}, {0, 0, 255, 255}); // something to show
        platform.endFrame();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    Uint32 p = 0;
    SDL_Rect at{20, 15, 1, 1};
    SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGBA8888, &p, 4);
    EXPECT_EQ(p, 0x000000FFu);
    EXPECT_NE(said.find("cannot load home/broken.png: "), std::string::npos) << said;
    EXPECT_EQ(said.find("cannot load", said.find("cannot load") + 1), std::string::npos) << said;
}

// What an opaque picture paints over is not drawn beneath it: at scales and places that
// fall between pixels, no pixel at its edges may be left with neither.
TEST_F(SdlTest, WhatShowsBesideAnOpaquePictureIsDrawnUpToItsEdges) {
    package.writePng("home/wall.png", 7, 5);
    const struct {
        RendererChoice renderer;
        int windowW, windowH;
        Rect wall;
    } cases[] = {
        {RendererChoice::Software, 300, 200, {10.3f, 7.6f, 50.45f, 30.2f}},
        {RendererChoice::Software, 333, 211, {0.5f, 0.5f, 99.0f, 99.0f}},
        {RendererChoice::Gpu, 300, 200, {10.3f, 7.6f, 50.45f, 30.2f}},
        {RendererChoice::Gpu, 333, 211, {0.5f, 0.5f, 99.0f, 99.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " at " << c.wall.x);
        SdlOptions o = options(c.windowW, c.windowH);
        o.renderer = c.renderer;
        SdlPlatform platform(o);
        platform.setContentSize(150, 100);
        const ImagePtr wall = platform.loadImage("home/wall.png");
        ASSERT_NE(wall, nullptr);
        platform.beginFrame();
        platform.fillRect({-50, -50, 250, 200}, {40, 200, 40, 255});
        platform.drawImage(*wall, {-50, -50, 250, 200}, 1); // hidden wholly, drawn nowhere
        platform.fillRect({-50, -50, 250, 200}, {40, 200, 40, 255});
        platform.drawImage(*wall, c.wall, 1);
        platform.endFrame();
        SDL_Renderer* r = renderer();
        ASSERT_NE(r, nullptr);
        std::vector<Uint32> pixels(static_cast<std::size_t>(c.windowW * c.windowH));
        ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                                       c.windowW * 4),
                  0);
        long black = 0, wallPixels = 0;
        for (const Uint32 p : pixels) {
            black += (p >> 8) == 0;
            wallPixels += p == 0xC82828FFu;
        }
        EXPECT_EQ(black, 0);
        EXPECT_GT(wallPixels, 0);
    }
}

// A fading opaque picture lets what is beneath show through as much as its alpha says,
// also where only the changed part of the frame is drawn again.
TEST_F(SdlTest, AnOpaquePictureFadesOverWhatIsBeneathIt) {
    package.writePng("home/wall.png", 50, 40);
    const struct {
        RendererChoice renderer;
        Rect wall; // 1:1 or scaled
    } cases[] = {
        {RendererChoice::Software, {10, 10, 50, 40}},
        {RendererChoice::Software, {10, 10, 75, 60}},
        {RendererChoice::Gpu, {10, 10, 50, 40}},
        {RendererChoice::Gpu, {10, 10, 75, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.renderer == RendererChoice::Gpu ? "GL " : "software ") << c.wall.w);
        SdlOptions o = options(200, 100);
        o.renderer = c.renderer;
        SdlPlatform platform(o);
        platform.setContentSize(200, 100);
        const ImagePtr wall = platform.loadImage("home/wall.png");
        ASSERT_NE(wall, nullptr);
        SDL_Renderer* r = renderer();
        ASSERT_NE(r, nullptr);
        const auto frame = [&](float alpha) {
            platform.beginFrame();
            platform.fillRect({0, 0, 200, 100}, {40, 200, 40, 255});
            platform.drawImage(*wall, c.wall, alpha);
            platform.fillRect({150, 80, 10, 10}, {0, 0, 255, 255}); // keeps the frame in parts
            platform.endFrame();
            Uint32 p = 0;
            SDL_Rect at{30, 30, 1, 1};
            SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGBA8888, &p, 4);
            return std::array<int, 3>{static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF),
                                      static_cast<int>((p >> 8) & 0xFF)};
        };
        const auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
            for (int i = 0; i < 3; ++i) {
                if (std::abs(got[i] - want[i]) > 3) {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(near(frame(1), {200, 40, 40}));
        EXPECT_TRUE(near(frame(0.5f), {120, 120, 40})) << "half way";
        EXPECT_TRUE(near(frame(0.25f), {80, 160, 40})) << "a quarter";
        EXPECT_TRUE(near(frame(1), {200, 40, 40})) << "opaque again";
    }
}

TEST_F(SdlTest, WhereNoGlWindowCanBeMadeTheGameDrawsInSoftware) {
    const char* before = std::getenv("SDL_VIDEO_EGL_DRIVER");
    const std::string kept = before != nullptr ? before : "";
    setenv("SDL_VIDEO_EGL_DRIVER", "tgp-no-such-egl.so", 1);
    SdlOptions o = options(200, 100);
    o.renderer = RendererChoice::Gpu;
    testing::internal::CaptureStderr();
    {
        SdlPlatform platform(o);
        SDL_RendererInfo info{};
        ASSERT_EQ(SDL_GetRendererInfo(renderer(), &info), 0);
        EXPECT_STREQ(info.name, "software");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("drawing in software"), std::string::npos) << said;
    if (before != nullptr) {
        setenv("SDL_VIDEO_EGL_DRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEO_EGL_DRIVER");
    }
}

TEST(RendererChoice, SoftwareOnlyWhereTheMachineHasNoGraphicsDevice) {
    test::ScratchDir dev;
    const std::string none = dev.path() + "/none", dri = dev.path() + "/dri",
                      card = dev.path() + "/card", nvidia = dev.path() + "/nvidia";
    dev.writeText("none/null", "");
    dev.writeText("dri/dri/renderD128", "");
    dev.writeText("card/dri/card0", "");
    dev.writeText("nvidia/nvidiactl", "");
    const struct {
        RendererChoice choice;
        const char* platform;
        std::string devDir;
        bool software;
    } cases[] = {
        {RendererChoice::Auto, "Linux", none, true},
        {RendererChoice::Auto, "Linux", dev.path() + "/missing", true},
        {RendererChoice::Auto, "Linux", dri, false},
        {RendererChoice::Auto, "Linux", card, false},
        {RendererChoice::Auto, "Linux", nvidia, false},
        {RendererChoice::Auto, "Android", none, false},
        {RendererChoice::Auto, "iOS", none, false},
        {RendererChoice::Gpu, "Linux", none, false},
        {RendererChoice::Software, "Linux", dri, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(drawsInSoftware(c.choice, c.platform, c.devDir), c.software)
            << c.platform << " " << c.devDir;
    }
}

TEST_F(SdlTest, DrawingBeyondTheContentAreaShowsInTheBands) {
    SdlPlatform platform(options(1260, 540));
    platform.setContentSize(480, 300);
    platform.beginFrame();
    platform.fillRect({-100, 0, 100, 300}, {255, 0, 0, 255}); // wholly in the left band
    platform.endFrame();
    SDL_Renderer* r = renderer();
    ASSERT_NE(r, nullptr);
    const auto pixel = [r](int x, int y) {
        Uint32 p = 0;
        SDL_Rect at{x, y, 1, 1};
        SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGBA8888, &p, 4);
        return p;
    };
    EXPECT_EQ(pixel(100, 270), 0xFF0000FFu) << "inside the band, left of the content area";
    EXPECT_EQ(pixel(5, 270), 0x000000FFu) << "left of the red rectangle the band stays black";
    EXPECT_EQ(pixel(300, 270), 0x000000FFu);
}

TEST_F(SdlTest, AVirtualClockMovesOnlyWhileTheLoopWaitsWithNothingQueued) {
    SdlOptions o = options();
    o.virtualClock = true;
    o.seed = 7;
    std::vector<int> draws[2];
    for (std::vector<int>& d : draws) {
        SdlPlatform platform(o);
        for (int i = 0; i < 8; ++i) {
            d.push_back(platform.randomInt(1, 1000));
        }
    }
    EXPECT_EQ(draws[0], draws[1]) << "the same seed draws the same numbers";

    SdlPlatform platform(o);
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    const std::uint64_t start = platform.nowMs();
    const std::int64_t day = platform.unixSeconds();
    Event touch;
    touch.kind = Event::Kind::Touch;
    touch.touch = {0, TouchPhase::Began, 12, 34};
    platform.post(touch);
    ASSERT_TRUE(platform.waitEvent(e, 5000));
    EXPECT_EQ(e.kind, Event::Kind::Touch);
    EXPECT_FLOAT_EQ(e.touch.x, 12);
    EXPECT_EQ(platform.nowMs(), start) << "a queued event is taken without waiting";

    EXPECT_FALSE(platform.waitEvent(e, 2500));
    EXPECT_EQ(platform.nowMs(), start + 2500) << "an idle wait is spent at once";
    EXPECT_EQ(platform.unixSeconds(), day + 2);
    EXPECT_FALSE(platform.waitEvent(e, -1));
    EXPECT_EQ(platform.nowMs(), start + 2500) << "waiting for ever moves nothing";
    EXPECT_EQ(platform.refreshRateHz(), 60);
}

TEST_F(SdlTest, ASavedFrameHoldsThePresentedPictureWithItsBands) {
    SdlPlatform platform(options(200, 100));
    platform.setContentSize(100, 100); // bands of 50 pixels left and right
    platform.beginFrame();
    platform.fillRect({0, 0, 100, 100}, {0, 0, 255, 255});
    platform.fillRect({-50, 0, 50, 50}, {255, 0, 0, 255});
    platform.endFrame();
    const std::string path = documents.path() + "/frame.png";
    ASSERT_TRUE(platform.saveFrame(path));

    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->w, 200);
    EXPECT_EQ(frame->h, 100);
    const auto pixel = [frame](int x, int y) {
        return static_cast<const Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
    };
    EXPECT_EQ(pixel(10, 10), 0xFF0000FFu) << "drawn into the left band";
    EXPECT_EQ(pixel(10, 90), 0x000000FFu) << "the rest of the band is black";
    EXPECT_EQ(pixel(100, 50), 0x0000FFFFu) << "the content area";
    EXPECT_EQ(pixel(190, 50), 0x000000FFu);
    SDL_FreeSurface(frame);

    EXPECT_FALSE(platform.saveFrame(documents.path() + "/no/such/folder/frame.png"));
}

TEST_F(SdlTest, TextMeasuresGrowWithSizeAndBoxedTextCoversItsBox) {
    installFont("Helvetica.ttf");
    SdlPlatform platform(options());
    platform.setContentSize(480, 300);
    float w10 = 0, h10 = 0, w20 = 0, h20 = 0;
    platform.measureText("Tables", {"Helvetica", 10}, w10, h10);
    platform.measureText("Tables", {"Helvetica", 20}, w20, h20);
    EXPECT_GT(w10, 0);
    EXPECT_NEAR(w20 / w10, 2, 0.2);
    EXPECT_NEAR(h20 / h10, 2, 0.2);

    float w2 = 0, h2 = 0;
    platform.measureText("Tables\nGrand Prix", {"Helvetica", 10}, w2, h2);
    EXPECT_NEAR(h2 / h10, 2, 0.2) << "\"\\n\" breaks the line";

    TextStyle boxed{"Helvetica", 10};
    boxed.boxWidth = 60;
    boxed.align = Align::Center;
    float bw = 0, bh = 0;
    platform.measureText("one two three four five six", boxed, bw, bh);
    EXPECT_FLOAT_EQ(bw, 60);
    EXPECT_GT(bh, 2 * h10) << "a long text wraps in a narrow box";
    const ImagePtr image = platform.renderText("one two three four five six", boxed);
    EXPECT_NEAR(image->pixelWidth(), 60 * platform.pixelsPerContentUnit(), 1);

    // A face that is not in the package falls back to one that is.
    float fw = 0, fh = 0;
    platform.measureText("Tables", {"Futura-Medium", 10}, fw, fh);
    EXPECT_FLOAT_EQ(fw, w10);
}

TEST_F(SdlTest, WithoutAnyFontTextsAreEmptyAndHarmless) {
    SdlPlatform platform(options());
    float w = 1, h = 1;
    platform.measureText("Tables", {"Helvetica", 10}, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    const ImagePtr image = platform.renderText("Tables", {"Helvetica", 10});
    ASSERT_NE(image, nullptr);
    platform.beginFrame();
    platform.drawImage(*image, {0, 0, 10, 10}, 1);
    platform.endFrame();
}

TEST_F(SdlTest, SoundPlaysOnTheMixerAndVolumesReadBack) {
    package.writeWav("audio/tune.wav", 200);
    SdlPlatform platform(options());
    ASSERT_TRUE(platform.audioAvailable());
    platform.playStream("audio/tune.wav", 1);
    platform.playEffect("audio/tune.wav");
    platform.playEffect("audio/missing.wav");
    platform.setChannelVolume(1, 0.5f);
    EXPECT_NEAR(platform.channelVolume(1), 0.5f, 0.01);
    platform.setChannelVolume(1, 3);
    EXPECT_FLOAT_EQ(platform.channelVolume(1), 1);
    platform.stopChannel(1);
    platform.stopChannel(99);
}

// The mixer the game opened, asked directly: the same library, already loaded.
template <typename F> F mixerFunction(const char* name) {
    void* library = SDL_LoadObject("libSDL2_mixer-2.0.so.0");
    return library == nullptr ? nullptr : reinterpret_cast<F>(SDL_LoadFunction(library, name));
}

TEST_F(SdlTest, SoundOpensOnceTheFirstFrameIsOnShowAndTheTuneAskedForBeforeStartsThen) {
    package.writeWav("audio/tune.wav", 200);
    for (const bool stoppedBefore : {false, true}) {
        SCOPED_TRACE(stoppedBefore ? "stopped before" : "asked for");
        SdlPlatform platform(options(200, 100));
        platform.setContentSize(200, 100);
        platform.playStream("audio/tune.wav", 1);
        platform.setChannelVolume(1, 0.5f);
        if (stoppedBefore) {
            platform.stopChannel(1);
        }
        Event e;
        platform.waitEvent(e, 0);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "nothing shown yet";
        platform.beginFrame();
        platform.fillRect({0, 0, 10, 10}, {0, 0, 255, 255});
        platform.endFrame();
        platform.waitEvent(e, 0);
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
        const auto playing = mixerFunction<int (*)()>("Mix_PlayingMusic");
        const auto musicVolume = mixerFunction<int (*)(int)>("Mix_VolumeMusic");
        ASSERT_NE(playing, nullptr);
        ASSERT_NE(musicVolume, nullptr);
        EXPECT_EQ(playing(), stoppedBefore ? 0 : 1);
        if (!stoppedBefore) {
            EXPECT_EQ(musicVolume(-1), 64) << "at the volume set before";
        }
    }
}

TEST_F(SdlTest, WithoutAnAudioDeviceSoundIsSilentButVolumesAreKept) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    package.writeWav("audio/tune.wav", 50);
    SdlPlatform platform(options());
    EXPECT_FALSE(platform.audioAvailable());
    platform.playStream("audio/tune.wav", 1);
    platform.playEffect("audio/tune.wav");
    platform.stopChannel(1);
    EXPECT_FLOAT_EQ(platform.channelVolume(1), 1);
    platform.setChannelVolume(1, 0);
    EXPECT_FLOAT_EQ(platform.channelVolume(1), 0) << "the mute state survives without a device";
}

TEST_F(SdlTest, AlertsAnswerOnlyOnPhonePlatforms) {
    SdlOptions desktop = options();
    desktop.platformName = "Linux";
    {
        SdlPlatform platform(desktop);
        const int first = platform.showAlert("Rate this app?", "", {"Yes"});
        EXPECT_NE(platform.showAlert("Rate this app?", "", {"Yes"}), first);
        Event e;
        while (platform.waitEvent(e, 0)) {
            EXPECT_NE(e.kind, Event::Kind::AlertAnswer);
        }
    }
    // Without any display there are no message boxes, so the phone's alert is cancelled
    // (and no box can wait for a click on a developer's desktop).
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SdlOptions phone = options();
    phone.platformName = "Android";
    SdlPlatform platform(phone);
    const int id = platform.showAlert("Rate this app?", "", {"Rate This App", "No, Thanks"});
    Event e;
    bool answered = false;
    while (platform.waitEvent(e, 0)) {
        if (e.kind == Event::Kind::AlertAnswer) {
            answered = true;
            EXPECT_EQ(e.alertId, id);
            EXPECT_EQ(e.action, "cancelled");
        }
    }
    EXPECT_TRUE(answered);
}

// A phone's alert that holds the loop the way a desktop message box does: while it is up
// the child taps the window and presses a key, and time goes by.
class HeldAlertPlatform : public SdlPlatform {
  public:
    using SdlPlatform::SdlPlatform;
    static constexpr Uint32 heldMs = 400;

  protected:
    int runMessageBox(const std::string&, const std::string&,
                      const std::vector<std::string>&) override {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.button = SDL_BUTTON_LEFT;
            click.button.x = 100;
            click.button.y = 100;
            SDL_PushEvent(&click);
        }
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&key);
        SDL_Delay(heldMs);
        return 2;
    }
};

TEST_F(SdlTest, AnAlertThatHeldTheLoopLeavesNoInputAndNoTimeBehind) {
    SdlOptions phone = options();
    phone.platformName = "iOS";
    HeldAlertPlatform platform(phone);
    Event e;
    while (platform.waitEvent(e, 0)) {
    }
    const std::uint64_t before = platform.nowMs();
    const int id = platform.showAlert("Rate this app?", "", {"Rate This App", "No, Thanks"});
    std::vector<Event> events;
    while (platform.waitEvent(e, 0)) {
        events.push_back(e);
    }
    EXPECT_LT(platform.nowMs() - before, HeldAlertPlatform::heldMs / 2);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, Event::Kind::AlertAnswer);
    EXPECT_EQ(events[0].alertId, id);
    EXPECT_EQ(events[0].buttonIndex, 2);
    for (const Event& later : events) {
        EXPECT_NE(later.kind, Event::Kind::Touch);
        EXPECT_NE(later.kind, Event::Kind::KeyReturn);
    }
}

TEST(OpenAddress, OnlyWebAndStorePagesLeaveTheGame) {
    const struct {
        const char* address;
        bool open;
    } cases[] = {
        {"https://www.example.org/books/1", true},
        {"HTTP://example.org", true},
        {"market://details?id=com.example.tables", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"/usr/bin/xterm", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOpenableAddress(c.address), c.open) << c.address;
    }
}

} // namespace
} // namespace tgp
