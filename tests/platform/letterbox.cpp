#include "platform/letterbox.hpp"

#include <gtest/gtest.h>

namespace tgp {
namespace {

TEST(ClipPixels, TakesEveryPixelTheClipTouchesAndNoneOutsideTheWindow) {
    const PixelMap unit{1, 0, 0, 400, 200};
    const PixelMap fitted{1.5f, 10.5f, 0, 400, 200}; // a letterboxed window, half a pixel off
    const struct {
        const char* what;
        PixelMap map;
        Rect clip;
        PixelRect pixels;
    } cases[] = {
        {"on whole pixels", unit, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"edges inside pixels: those pixels too", unit, {10.2f, 20.7f, 30, 40}, {10, 20, 31, 41}},
        {"scaled and shifted", fitted, {10, 10, 20, 20}, {25, 15, 31, 30}},
        {"past the window's edges: cut there", unit, {-5, -5, 500, 100}, {0, 0, 400, 95}},
        {"wholly outside: nothing", unit, {410, 0, 20, 20}, {}},
        {"no area: nothing", unit, {10, 10, 0, 20}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clipPixels(c.map, c.clip), c.pixels) << c.what;
    }
}

} // namespace
} // namespace tgp
