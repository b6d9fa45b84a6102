#include "platform/FrameDiff.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tgp {
namespace {

constexpr int W = 400, H = 200;
const PixelRect window{0, 0, W, H};

DrawOp picture(std::uint64_t serial, PixelRect at, std::uint8_t alpha = 255) {
    const Rect exact{static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.w),
                     static_cast<float>(at.h)};
    return {serial, {255, 255, 255, alpha}, at, exact, window, nullptr, {}};
}

TEST(FrameDiff, FindsWhereTwoFramesMayDiffer) {
    const DrawOp background = picture(1, window);
    const DrawOp car = picture(2, {10, 100, 40, 20});
    const DrawOp clock = picture(3, {300, 10, 50, 16});
    const std::vector<DrawOp> before = {background, car, clock};
    DrawOp movedCar = car;
    movedCar.dst.x = 12;
    movedCar.at.x = 12.4f;
    DrawOp newClock = clock;
    newClock.image = 4;
    DrawOp fadedClock = clock;
    fadedClock.color.a = 128;
    DrawOp clippedCar = car;
    clippedCar.clip = {0, 0, 30, H};
    const struct {
        const char* what;
        std::vector<DrawOp> after;
        std::vector<PixelRect> regions;
    } cases[] = {
        {"nothing", before, {}},
        {"a car moved: its old and new place, joined",
         {background, movedCar, clock},
         {{10, 100, 42, 20}}},
        {"another picture in the same place", {background, car, newClock}, {{300, 10, 50, 16}}},
        {"a fade", {background, car, fadedClock}, {{300, 10, 50, 16}}},
        {"a picture gone", {background, car}, {{300, 10, 50, 16}}},
        {"apart: two regions",
         {background, movedCar, newClock},
         {{10, 100, 42, 20}, {300, 10, 50, 16}}},
        {"a clip: only what it lets show", {background, clippedCar, clock}, {{10, 100, 40, 20}}},
    };
    for (const auto& c : cases) {
        const Damage d = damageBetween(before, c.after, W, H);
        EXPECT_FALSE(d.whole) << c.what;
        EXPECT_EQ(d.regions, c.regions) << c.what;
    }
}

TEST(FrameDiff, DrawsWholeWhenMostChangesOrTheOrderDoes) {
    const DrawOp a = picture(1, {0, 0, 100, 100});
    const DrawOp b = picture(2, {50, 50, 100, 100});
    EXPECT_TRUE(damageBetween({a, b}, {b, a}, W, H).whole) << "b now beneath a";
    EXPECT_TRUE(damageBetween({}, {picture(1, {0, 0, 300, 150})}, W, H).whole);
    EXPECT_FALSE(damageBetween({}, {picture(1, {0, 0, 100, 100})}, W, H).whole);
}

TEST(FrameDiff, KeepsToTheWindowAndToFewRegions) {
    const Damage off = damageBetween({}, {picture(1, {-50, -50, 60, 60})}, W, H);
    EXPECT_EQ(off.regions, (std::vector<PixelRect>{{0, 0, 10, 10}}));
    std::vector<DrawOp> dots;
    for (int i = 0; i < 20; ++i) {
        dots.push_back(picture(10 + static_cast<std::uint64_t>(i), {i * 20, (i % 2) * 100, 2, 2}));
    }
    const Damage many = damageBetween({}, dots, W, H);
    ASSERT_EQ(many.regions.size(), 1u) << "one rectangle around scattered changes";
    EXPECT_EQ(many.regions.front(), (PixelRect{0, 0, 382, 102}));
}

DrawOp opaque(std::uint64_t serial, PixelRect at) {
    DrawOp op = picture(serial, at);
    op.solid = at;
    return op;
}

long area(const std::vector<PixelRect>& parts) {
    long sum = 0;
    for (const PixelRect& p : parts) {
        sum += p.area();
    }
    return sum;
}

TEST(FrameDiff, DrawsOnlyWhatNoLaterOpaquePicturePaintsOver) {
    const DrawOp bleed = opaque(1, window);
    const DrawOp backdrop = opaque(2, {50, 0, 300, H});
    const DrawOp car = picture(3, {100, 50, 40, 20}); // blends: hides nothing
    const DrawOp sign = opaque(4, {0, 0, 400, 20});
    const struct {
        const char* what;
        std::vector<DrawOp> ops;
        std::size_t i;
        PixelRect region;
        std::vector<PixelRect> parts;
    } cases[] = {
        {"a bleed beside its backdrop: the two bands",
         {bleed, backdrop, car},
         0,
         window,
         {{0, 0, 50, H}, {350, 0, 50, H}}},
        {"beneath a picture that blends: all of it", {bleed, car}, 0, window, {window}},
        {"wholly beneath: nothing", {car, backdrop}, 0, window, {}},
        {"an opaque picture beneath does not hide", {backdrop, bleed}, 1, window, {window}},
        {"within the region only", {bleed, backdrop}, 0, {0, 100, 100, 50}, {{0, 100, 50, 50}}},
        {"cut by two in turn",
         {bleed, backdrop, sign},
         0,
         window,
         {{0, 20, 50, H - 20}, {350, 20, 50, H - 20}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unhiddenParts(c.ops, c.i, c.region), c.parts) << c.what;
    }
}

// The clip is applied here and nowhere else: what is drawn again lies within it.
TEST(FrameDiff, AnOpIsDrawnAgainOnlyWithinItsClip) {
    DrawOp list = picture(1, {0, 0, 200, 100});
    list.clip = {20, 10, 100, 50};
    EXPECT_EQ(unhiddenParts({list}, 0, window), (std::vector<PixelRect>{{20, 10, 100, 50}}));
    EXPECT_EQ(unhiddenParts({list}, 0, {100, 0, 100, 100}),
              (std::vector<PixelRect>{{100, 10, 20, 50}}));
    EXPECT_TRUE(unhiddenParts({list}, 0, {150, 0, 50, 100}).empty());
}

TEST(FrameDiff, UnhiddenPartsNeverOverlapSoNothingBlendsTwice) {
    const DrawOp car = picture(1, {0, 0, 200, 100});
    const std::vector<DrawOp> ops = {car, opaque(2, {50, 30, 20, 20}), opaque(3, {120, 10, 30, 70}),
                                     opaque(4, {60, 40, 100, 10})};
    const std::vector<PixelRect> parts = unhiddenParts(ops, 0, window);
    ASSERT_FALSE(parts.empty());
    for (std::size_t a = 0; a < parts.size(); ++a) {
        for (std::size_t b = a + 1; b < parts.size(); ++b) {
            EXPECT_TRUE(intersection(parts[a], parts[b]).empty()) << a << " and " << b;
        }
    }
    // Every pixel of the car that no opaque picture paints over is drawn.
    long left = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const PixelRect pixel{x, y, 1, 1};
            bool under = false, drawn = false;
            for (std::size_t j = 1; j < ops.size(); ++j) {
                under = under || !intersection(ops[j].solid, pixel).empty();
            }
            for (const PixelRect& p : parts) {
                drawn = drawn || !intersection(p, pixel).empty();
            }
            left += !under && !drawn;
        }
    }
    EXPECT_EQ(left, 0);
    EXPECT_LT(area(parts), 200L * 100) << "what is painted over is left out";
}

} // namespace
} // namespace tgp
