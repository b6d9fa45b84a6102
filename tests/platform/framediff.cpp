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
    return {serial, {255, 255, 255, alpha}, at, exact, window, nullptr};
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

} // namespace
} // namespace tgp
