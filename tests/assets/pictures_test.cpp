// The pictures the build puts in the package, as the game loads them.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

const fs::path PACKAGE = TGP_ASSET_DIR;

// Scaled pictures are filtered with straight alpha, so the colour under a fully
// transparent pixel shows at their edges: it must be black, whatever the encoder chose.
TEST(Pictures, NothingButBlackHidesUnderFullTransparency) {
    int pictures = 0;
    for (const auto& e : fs::recursive_directory_iterator(PACKAGE)) {
        if (e.path().extension() != ".png") {
            continue;
        }
        SDL_Surface* loaded = IMG_Load(e.path().c_str());
        ASSERT_NE(loaded, nullptr) << e.path() << ": " << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr) << e.path();
        long hidden = 0;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                hidden += (row[x] >> 24) == 0 && (row[x] & 0xFFFFFF) != 0;
            }
        }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(hidden, 0) << e.path() << " hides colour under transparent pixels";
        ++pictures;
    }
    EXPECT_GT(pictures, 100);
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

Surface loadRgba(const fs::path& path) {
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

std::uint8_t alphaAt(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch;
    return static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
}

struct MarkCase {
    const char* name;
    float x, y, w, h; // on its 84 x 66 answer button, in design units
};

// The marks lie over the tapped answer where the race puts them; the answer's number,
// centred on the button, must still be read through them, and the mark itself seen at once.
TEST(Pictures, TheTickAndCrossLeaveTheTappedNumberReadable) {
    constexpr float numberX = 42, numberY = 31;        // the label's middle on the button
    constexpr float halfWidth = 12, halfHeight = 7.5f; // two digits of the label's face
    for (const MarkCase& c : {MarkCase{"tick1", 5, 5, 62, 44}, MarkCase{"cross1", 0, 0, 66, 54}}) {
        SCOPED_TRACE(c.name);
        const Surface mark = loadRgba(PACKAGE / "gameplay" / (std::string(c.name) + "@4x.png"));
        ASSERT_TRUE(mark);
        const float sx = static_cast<float>(mark->w) / c.w, sy = static_cast<float>(mark->h) / c.h;
        long covered = 0, inked = 0;
        for (int y = 0; y < mark->h; ++y) {
            for (int x = 0; x < mark->w; ++x) {
                const std::uint8_t a = alphaAt(*mark, x, y);
                inked += a > 128;
                const float dx = c.x + (static_cast<float>(x) + 0.5f) / sx - numberX;
                const float dy = c.y + (static_cast<float>(y) + 0.5f) / sy - numberY;
                covered += std::abs(dx) <= halfWidth && std::abs(dy) <= halfHeight && a > 25;
            }
        }
        EXPECT_EQ(covered, 0) << "the mark hides the number";
        EXPECT_GT(inked, mark->w * mark->h / 8) << "too little mark to notice";
    }
}

// The share of the pixels a picture covers that are dark: the open buttons' track, on
// which "PLAY" stands out in white.
double darkShare(const SDL_Surface& s) {
    long dark = 0, count = 0;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            const std::uint32_t p = row[x];
            if ((p >> 24) < 200) {
                continue;
            }
            const int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
            dark += (2 * r + 5 * g + b) / 8 < 128;
            ++count;
        }
    }
    return count > 0 ? static_cast<double>(dark) / static_cast<double>(count) : 0;
}

// A locked race type must not look as ready to play as an open one: pale grey, its
// "PLAY" faded, with none of the open one's dark track.
TEST(Pictures, LockedRaceTypeButtonsAreGreyBesideTheOpenOnes) {
    const fs::path dir = PACKAGE / "raceSelection";
    for (const auto& [open, locked] :
         {std::pair{"trophy_oval_s_button_default", "trophy_oval_silver_locked_button"},
          std::pair{"trophy_oval_g_button_default", "trophy_oval_gold_locked_button"}}) {
        SCOPED_TRACE(locked);
        const Surface openPicture = loadRgba(dir / (std::string(open) + "@2x.png"));
        const Surface lockedPicture = loadRgba(dir / (std::string(locked) + "@2x.png"));
        ASSERT_TRUE(openPicture && lockedPicture);
        EXPECT_LT(darkShare(*lockedPicture), darkShare(*openPicture) / 2);
    }
}

} // namespace
