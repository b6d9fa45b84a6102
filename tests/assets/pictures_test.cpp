// The pictures the build puts in the package, as the game loads them.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
// centred on the button, must still be read through them, and the mark itself seen at once;
// so must the right answer's, ringed after a skip.
TEST(Pictures, TheMarksLeaveTheirNumberReadable) {
    constexpr float numberX = 42, numberY = 31;        // the label's middle on the button
    constexpr float halfWidth = 12, halfHeight = 7.5f; // two digits of the label's face
    for (const MarkCase& c : {MarkCase{"tick1", 5, 5, 62, 44}, MarkCase{"cross1", 0, 0, 66, 54},
                              MarkCase{"answer1", -6, -6, 96, 78}}) {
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

// How a colour looks to a child or parent without one kind of cone (Machado, Oliveira and
// Fernandes 2009, severity 1, on linear RGB), and in grey.
using Matrix = std::array<std::array<double, 3>, 3>;
struct Vision {
    const char* name;
    Matrix m;
};
constexpr Vision visions[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
    {"grey", {{{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}}},
};

double linear(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The pixels of a fact's cell that read as its dark sign under one vision: where the
// simulated colour is dark against the light tints, whatever their hue.
std::vector<bool> darkSign(const SDL_Surface& s, const Matrix& m) {
    std::vector<bool> dark;
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch);
        for (int x = 0; x < s.w; ++x) {
            const std::uint32_t p = row[x];
            const double rgb[3] = {linear(p & 0xFF), linear((p >> 8) & 0xFF),
                                   linear((p >> 16) & 0xFF)};
            double seen[3];
            for (int i = 0; i < 3; ++i) {
                seen[i] =
                    std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
            }
            const double luminance = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
            // The cell's own rounded frame is the same for every kind; only the inside counts.
            const bool inside =
                x > s.w / 10 && x < s.w - s.w / 10 && y > s.h / 10 && y < s.h - s.h / 10;
            dark.push_back(inside && (p >> 24) > 128 && luminance < 0.08);
        }
    }
    return dark;
}

// Red and green tints alone tell "learning" from "known" poorly under deuteranopia: each
// kind of fact carries a dark sign of its own, which no kind of colour vision loses.
TEST(Pictures, EveryKindOfFactHasASignOfItsOwnUnderEveryColourVision) {
    const char* kinds[] = {"cell_not_seen", "cell_too_soon", "cell_learning", "cell_slow",
                           "cell_known"};
    std::vector<Surface> cells;
    for (const char* kind : kinds) {
        cells.push_back(loadRgba(PACKAGE / "parentscorner" / (std::string(kind) + "@4x.png")));
        ASSERT_TRUE(cells.back()) << kind;
    }
    for (const Vision& vision : visions) {
        SCOPED_TRACE(vision.name);
        std::vector<std::vector<bool>> signs;
        for (const Surface& cell : cells) {
            signs.push_back(darkSign(*cell, vision.m));
        }
        for (std::size_t a = 0; a < signs.size(); ++a) {
            for (std::size_t b = a + 1; b < signs.size(); ++b) {
                long differ = 0;
                for (std::size_t i = 0; i < signs[a].size(); ++i) {
                    differ += signs[a][i] != signs[b][i];
                }
                EXPECT_GT(differ, static_cast<long>(signs[a].size() / 40))
                    << kinds[a] << " and " << kinds[b] << " look alike";
            }
        }
    }
}

} // namespace
