// The pictures the build puts in the package, as the game loads them.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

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

} // namespace
