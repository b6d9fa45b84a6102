#include "shell/Display.hpp"
#include "shell/Tween.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tgp {
namespace {

TEST(Ease, EndsExactlyAtItsTarget) {
    for (Easing e : {Easing::Linear, Easing::OutElastic}) {
        EXPECT_EQ(ease(e, 0), 0.0f);
        EXPECT_EQ(ease(e, 1), 1.0f);
    }
    EXPECT_FLOAT_EQ(ease(Easing::Linear, 0.25f), 0.25f);
    // Elastic overshoots its target early on, then settles.
    float peak = 0;
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, ease(Easing::OutElastic, i / 100.0f));
    }
    EXPECT_GT(peak, 1.2f);
    EXPECT_NEAR(ease(Easing::OutElastic, 0.99f), 1.0f, 0.01f);
}

class TweenTest : public ::testing::Test {
  protected:
    std::uint64_t now = 0;
    Timers timers{[this] { return now; }};
    void advance(std::uint64_t ms) {
        for (std::uint64_t i = 0; i < ms; ++i) {
            ++now;
            timers.runDue();
        }
    }
};

TEST_F(TweenTest, MovesFromWhereTheObjectIsWhenItStarts) {
    auto car = std::make_shared<DisplayObject>();
    car->setX(10);
    Timer move = tweenX(timers, car, 110, 200, 100, Easing::OutElastic);
    car->setX(20); // moved again before the tween starts
    advance(100);
    EXPECT_FLOAT_EQ(car->x(), 20);
    float farthest = 0;
    for (int i = 0; i < 199; ++i) {
        advance(1);
        farthest = std::max(farthest, car->x());
    }
    EXPECT_GT(farthest, 110); // the elastic overshoot
    advance(1);
    EXPECT_EQ(car->x(), 110);
}

TEST_F(TweenTest, FadesAndStopsQuietlyWhenTheObjectIsGone) {
    auto pic = std::make_shared<DisplayObject>();
    Timer fade = tweenAlpha(timers, pic, 0, 100, 0, Easing::Linear);
    advance(50);
    EXPECT_NEAR(pic->alpha(), 0.5f, 0.1f);
    pic.reset();
    advance(100);
    EXPECT_FALSE(fade.pending());
}

} // namespace
} // namespace tgp
