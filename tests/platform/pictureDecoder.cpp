// Pictures decoded on other threads come back as the file holds them, and nobody waits
// for ever on one the decoder never came to.

#include "platform/sdl/PictureDecoder.hpp"
#include "platform/sdl/SdlImage.hpp"

#include "scratch.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tgp {
namespace {

// Reads one pixel as 0xRRGGBBAA whatever the format of the surface, by converting a copy and
// leaving the original to its owner. The pitch is in bytes, so it is divided by 4 to count in
// 32-bit pixels. A failed conversion gives 0, which reads the same as transparent black.
std::uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    std::uint32_t p = 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA8888, 0);
    if (rgba != nullptr) {
        p = static_cast<const std::uint32_t*>(rgba->pixels)[y * rgba->pitch / 4 + x];
        SDL_FreeSurface(rgba);
    }
    return p;
}

// A picture of `colours` side by side in columns of one pixel, the first made transparent
// when asked: SDL reads a palette with one transparent entry as a colour key.
void writePalettePng(const std::string& file, const std::vector<SDL_Color>& colours,
                     bool transparentFirst) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(colours.size()), 2, 8,
                                                    SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    // A copy, because the alpha of the first entry is changed below and the caller's list is
    // const. There must be at least one colour.
    std::vector<SDL_Color> palette = colours;
    palette[0].a = transparentFirst ? 0 : 255;
    SDL_SetPaletteColors(s->format->palette, palette.data(), 0, static_cast<int>(palette.size()));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < s->w; ++x) {
            // The column number is the palette index, so column x shows colours[x] in both rows.
            // One byte holds it, which limits the list to 256 colours.
            static_cast<Uint8*>(s->pixels)[y * s->pitch + x] = static_cast<Uint8>(x);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

TEST(PictureDecoder, EveryPictureComesBackAsItsFileDecodesWhileOthersAreDecoded) {
    test::ScratchDir dir;
    std::vector<std::string> files;
    // The sizes run from 20 × 10 to 181 × 33 and no two are alike, so a result handed to the wrong
    // request would show by its width.
    for (int i = 0; i < 24; ++i) {
        files.push_back("p" + std::to_string(i) + ".png");
        dir.writePng(files.back(), 20 + i * 7, 10 + i);
    }
    PictureDecoder decoder;
    std::vector<std::shared_ptr<PendingPixels>> pending;
    for (const std::string& f : files) {
        // Everything is asked for before anything is taken, so decoding can overlap with the
        // requests.
        pending.push_back(decoder.decode(dir.path() + "/" + f));
    }
    // A file that does not exist still gives an object to ask; the failure shows when its pixels
    // are taken.
    const auto missing = decoder.decode(dir.path() + "/none.png");
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The surface taken belongs to the caller, who frees it below. A second take therefore
        // gives null instead of the same pointer.
        SDL_Surface* pixels = pending[i]->take();
        ASSERT_NE(pixels, nullptr) << files[i] << ": " << pending[i]->error();
        SDL_Surface* direct = IMG_Load((dir.path() + "/" + files[i]).c_str());
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(pixels->w, direct->w);
        EXPECT_EQ(pixels->h, direct->h);
        EXPECT_EQ(pixels->format->format, direct->format->format);
        // The picture has one colour throughout, so its last pixel must equal the first pixel of
        // the directly loaded copy. Looking at the far corner would reveal rows that were not
        // filled.
        EXPECT_EQ(pixelAt(pixels, pixels->w - 1, pixels->h - 1), pixelAt(direct, 0, 0));
        // writePng fills with 200, 40, 40, in hex C8 28 28, and FF is the full alpha.
        EXPECT_EQ(pixelAt(pixels, 0, 0), 0xC82828FFu);
        SDL_FreeSurface(direct);
        SDL_FreeSurface(pixels);
        EXPECT_EQ(pending[i]->take(), nullptr) << "taken once";
    }
    EXPECT_EQ(missing->take(), nullptr);
    EXPECT_FALSE(missing->error().empty());
}

TEST(PictureDecoder, AnOpaquePaletteComesAsFullColourAndATransparentOneAsItIs) {
    test::ScratchDir dir;
    const std::vector<SDL_Color> colours{{10, 20, 30, 255}, {200, 100, 50, 255}, {0, 0, 255, 255}};
    writePalettePng(dir.path() + "/opaque.png", colours, false);
    writePalettePng(dir.path() + "/keyed.png", colours, true);
    PictureDecoder decoder;
    // The pending object is a temporary that ends with this statement; the surface has been handed
    // over and lives on until it is freed below.
    SDL_Surface* opaque = decoder.decode(dir.path() + "/opaque.png")->take();
    SDL_Surface* keyed = decoder.decode(dir.path() + "/keyed.png")->take();
    ASSERT_NE(opaque, nullptr);
    ASSERT_NE(keyed, nullptr);
    // This format has no alpha channel. That loses nothing for an opaque palette but would lose
    // the transparent entry of the keyed one, which must therefore not arrive in it.
    EXPECT_EQ(opaque->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    for (int x = 0; x < 3; ++x) {
        const SDL_Color c = colours[static_cast<std::size_t>(x)];
        // The expected value is packed the way pixelAt returns it: 10, 20, 30 at x = 0 becomes
        // 0x0A141EFF. Reading row 1 also tests that the pitch is right.
        EXPECT_EQ(pixelAt(opaque, x, 1),
                  (std::uint32_t{c.r} << 24) | (c.g << 16) | (c.b << 8) | 0xFF)
            << x;
    }
    // SDL's renderers turn a colour key into transparency themselves.
    EXPECT_NE(keyed->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888));
    SDL_FreeSurface(opaque);
    SDL_FreeSurface(keyed);
}

TEST(PictureDecoder, WhatItHadNotComeToWhenStoppedIsLeftToItsFileAndNothingWaitsForIt) {
    test::ScratchDir dir;
    // One such picture is 1500 × 1500 × 3 = 6.75 million bytes of pixels, so forty requests keep
    // the decoder busy well past the call to stop.
    dir.writePng("big.png", 1500, 1500);
    PictureDecoder decoder;
    std::vector<std::shared_ptr<PendingPixels>> pending;
    for (int i = 0; i < 40; ++i) {
        pending.push_back(decoder.decode(dir.path() + "/big.png"));
    }
    decoder.stop();
    int left = 0;
    for (const auto& p : pending) {
        SDL_Surface* pixels = p->take(); // returns, decoded or not
        left += pixels == nullptr;
        // Each request ends with either pixels or a reason, so a caller can tell a picture given
        // up from one that is still to come.
        EXPECT_TRUE(pixels != nullptr || !p->error().empty());
        // SDL_FreeSurface accepts null, so the requests that were given up need no branch.
        SDL_FreeSurface(pixels);
    }
    EXPECT_GT(left, 0) << "forty large pictures are not all decoded by the time it stops";
    SDL_Surface* after = decoder.decode(dir.path() + "/big.png")->take();
    EXPECT_NE(after, nullptr) << "decoded where it is asked for once the threads are gone";
    SDL_FreeSurface(after);
}

// What a frame shows of `pixels` drawn scaled over grey, through `make`'s texture.
std::vector<std::uint32_t> drawnThrough(SDL_Surface* pixels,
                                        SDL_Texture* (*make)(SDL_Renderer*, SDL_Surface*)) {
    // The renderer draws into this surface in memory, so the result can be read without a window.
    // The surface must outlive the renderer, and the renderer is destroyed after its texture,
    // hence the order of the clean-up.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_SetRenderDrawColor(r, 90, 90, 90, 255);
    SDL_RenderClear(r);
    SDL_Texture* t = make(r, pixels);
    // 31 × 23 is no whole multiple of the 13 × 9 source and leaves a grey border, so differences
    // in scaling or blending would show.
    const SDL_Rect to{3, 2, 31, 23};
    SDL_RenderCopy(r, t, nullptr, &to);
    SDL_RenderPresent(r);
    const auto* p = static_cast<const std::uint32_t*>(frame->pixels);
    // Copied as one run of 40 × 30 = 1200 values, which needs rows without padding: 40 pixels of 4
    // bytes make a pitch of 160.
    std::vector<std::uint32_t> shown(p, p + frame->w * frame->h);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
    return shown;
}

TEST(PictureTextures, DrawAsSdlsOwnTextureOfTheSamePixelsWould) {
    // Two channel orders with alpha, one format without alpha and one with a palette.
    for (const Uint32 format : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888,
                                SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_INDEX8}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 13, 9, 32, format);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        if (s->format->palette != nullptr) {
            const SDL_Color grey[] = {{0, 0, 0, 255}, {250, 120, 7, 255}};
            SDL_SetPaletteColors(s->format->palette, grey, 0, 2);
        }
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                // The factors keep each channel within a byte: at most 12 × 19 = 228, 8 × 28 = 224
                // and 20 × 12 = 240.
                const Uint32 c =
                    SDL_MapRGBA(s->format, static_cast<Uint8>(x * 19), static_cast<Uint8>(y * 28),
                                200, static_cast<Uint8>((x + y) * 12));
                SDL_Rect px{x, y, 1, 1};
                // With a palette, the fill value is an index, so a chequered pattern of entries 0
                // and 1 is used instead of the mapped colour.
                SDL_FillRect(s, &px, s->format->palette != nullptr ? (x + y) % 2 : c);
            }
        }
        EXPECT_EQ(drawnThrough(s, textureOf), drawnThrough(s, SDL_CreateTextureFromSurface))
            << SDL_GetPixelFormatName(format);
        SDL_FreeSurface(s);
    }
}

} // namespace
} // namespace tgp
