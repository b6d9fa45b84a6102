#include "compare.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tgp::test {

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// Any PNG as 8-bit RGBA in memory order, so pixels compare byte by byte.
Surface loadRgba(const std::string& path) {
    Surface loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return nullptr;
    }
    return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
}

Uint8* pixelAt(const SDL_Surface& s, int x, int y) {
    return static_cast<Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch + x * 4;
}

} // namespace

Comparison comparePictures(const std::string& actualPath, const std::string& referencePath,
                           const Tolerance& tolerance, const std::string& diffPath) {
    Comparison c;
    const Surface actual = loadRgba(actualPath);
    const Surface reference = loadRgba(referencePath);
    c.loaded = actual && reference;
    if (!c.loaded) {
        return c;
    }
    c.sameSize = actual->w == reference->w && actual->h == reference->h;
    if (!c.sameSize) {
        return c;
    }
    c.pixels = static_cast<long>(actual->w) * actual->h;
    const Surface diff(diffPath.empty()
                           ? nullptr
                           : SDL_CreateRGBSurfaceWithFormat(0, actual->w, actual->h, 32,
                                                            SDL_PIXELFORMAT_ABGR8888));
    for (int y = 0; y < actual->h; ++y) {
        for (int x = 0; x < actual->w; ++x) {
            const Uint8* a = pixelAt(*actual, x, y);
            const Uint8* r = pixelAt(*reference, x, y);
            bool differs = false;
            for (int ch = 0; ch < 4; ++ch) {
                differs = differs || std::abs(a[ch] - r[ch]) > tolerance.channelDelta;
            }
            c.differing += differs ? 1 : 0;
            if (diff) {
                Uint8* d = pixelAt(*diff, x, y);
                const auto grey = static_cast<Uint8>(160 + (r[0] + r[1] + r[2]) / 9);
                d[0] = differs ? 255 : grey;
                d[1] = differs ? 0 : grey;
                d[2] = differs ? 0 : grey;
                d[3] = 255;
            }
        }
    }
    if (diff) {
        IMG_SavePNG(diff.get(), diffPath.c_str());
    }
    return c;
}

Between betweenPictures(const std::string& beforePath, const std::string& middlePath,
                        const std::string& afterPath) {
    constexpr int kClearly = 64, kSame = 16;
    Between b;
    const Surface before = loadRgba(beforePath), middle = loadRgba(middlePath),
                  after = loadRgba(afterPath);
    b.loaded = before && middle && after && before->w == middle->w && before->w == after->w &&
               before->h == middle->h && before->h == after->h;
    if (!b.loaded) {
        return b;
    }
    long asBefore = 0, asAfter = 0;
    const auto furthest = [](const Uint8* p, const Uint8* q) {
        int d = 0;
        for (int ch = 0; ch < 3; ++ch) {
            d = std::max(d, std::abs(p[ch] - q[ch]));
        }
        return d;
    };
    for (int y = 0; y < before->h; ++y) {
        for (int x = 0; x < before->w; ++x) {
            const Uint8* s = pixelAt(*before, x, y);
            const Uint8* m = pixelAt(*middle, x, y);
            const Uint8* e = pixelAt(*after, x, y);
            if (furthest(s, e) < kClearly) {
                continue;
            }
            ++b.changing;
            asBefore += furthest(m, s) <= kSame ? 1 : 0;
            asAfter += furthest(m, e) <= kSame ? 1 : 0;
        }
    }
    if (b.changing > 0) {
        b.asBefore = static_cast<double>(asBefore) / static_cast<double>(b.changing);
        b.asAfter = static_cast<double>(asAfter) / static_cast<double>(b.changing);
    }
    return b;
}

} // namespace tgp::test
