// The comparison that every reference screenshot relies on: if it let a real change pass,
// the whole screenshot test would pass with it.

#include "compare.hpp"
#include "support/TempDir.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tgp::test {
namespace {

// A 20 x 10 grey picture, changed by `paint` (x, y, RGBA pixel) before it is written.
std::string writePicture(const TempDir& dir, const std::string& name, int w = 20, int h = 10,
                         const std::function<void(int, int, Uint8*)>& paint = {}) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = 100;
            p[3] = 255;
            if (paint) {
                paint(x, y, p);
            }
        }
    }
    const std::string path = dir.file(name);
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

TEST(ScreenshotCompare, CountsPixelsBeyondTheChannelToleranceAndShowsThemInRed) {
    TempDir dir;
    const std::string reference = writePicture(dir, "reference.png");
    const Tolerance tolerance{16, 0.01}; // two of the 200 pixels may differ
    struct Case {
        const char* name;
        std::function<void(int, int, Uint8*)> paint;
        long differing;
        bool matches;
    };
    const Case cases[] = {
        {"the same picture", {}, 0, true},
        {"every pixel slightly off", [](int, int, Uint8* p) { p[1] = 116; }, 0, true},
        {"one pixel in one channel",
         [](int x, int y, Uint8* p) { p[2] = x == 3 && y == 4 ? 117 : 100; }, 1, true},
        {"a short line",
         [](int x, int y, Uint8* p) { p[0] = y == 7 && x >= 5 && x < 10 ? 255 : 100; }, 5, false},
        {"transparency counts too", [](int x, int, Uint8* p) { p[3] = x < 2 ? 0 : 255; }, 20,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string actual = writePicture(dir, "actual.png", 20, 10, c.paint);
        const std::string diff = dir.file("diff.png");
        const Comparison result = comparePictures(actual, reference, tolerance, diff);
        EXPECT_TRUE(result.loaded);
        EXPECT_TRUE(result.sameSize);
        EXPECT_EQ(result.pixels, 200);
        EXPECT_EQ(result.differing, c.differing);
        EXPECT_EQ(result.matches(tolerance), c.matches);

        SDL_Surface* shown = IMG_Load(diff.c_str());
        ASSERT_NE(shown, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_ABGR8888, 0);
        long red = 0;
        for (int i = 0; i < 200; ++i) {
            const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + i * 4;
            red += p[0] == 255 && p[1] == 0 && p[2] == 0 ? 1 : 0;
        }
        EXPECT_EQ(red, c.differing);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(shown);
    }
}

TEST(ScreenshotCompare, AnotherSizeOrAMissingPictureNeverMatches) {
    TempDir dir;
    const std::string reference = writePicture(dir, "reference.png");
    const Tolerance lenient{255, 1};
    const Comparison wider =
        comparePictures(writePicture(dir, "wider.png", 21, 10), reference, lenient, "");
    EXPECT_TRUE(wider.loaded);
    EXPECT_FALSE(wider.sameSize);
    EXPECT_FALSE(wider.matches(lenient));
    const Comparison missing = comparePictures(dir.file("none.png"), reference, lenient, "");
    EXPECT_FALSE(missing.loaded);
    EXPECT_FALSE(missing.matches(lenient));
}

} // namespace
} // namespace tgp::test
