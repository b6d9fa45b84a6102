#include "shell/Timers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tgp {
namespace {

class TimersTest : public ::testing::Test {
  protected:
    std::uint64_t now = 1000;
    Timers timers{[this] { return now; }};
    std::vector<std::string> log;

    // Moves the clock one millisecond at a time, as a loop woken at each deadline would.
    void advance(std::uint64_t ms) {
        for (std::uint64_t i = 0; i < ms; ++i) {
            ++now;
            timers.runDue();
        }
    }
};

TEST_F(TimersTest, DelayedCallFiresOnceAtItsDeadline) {
    Timer t = timers.after(1, [&] { log.push_back("a"); });
    EXPECT_EQ(timers.nextDeadline(), 1001u);
    EXPECT_FALSE(timers.runDue());
    advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_FALSE(t.pending());
    advance(10);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(timers.nextDeadline(), std::nullopt);
}

TEST_F(TimersTest, RunDueFiresInDeadlineOrderThenCreationOrder) {
    Timer c = timers.after(30, [&] { log.push_back("c"); });
    Timer a = timers.after(10, [&] { log.push_back("a"); });
    Timer b1 = timers.after(20, [&] { log.push_back("b1"); });
    Timer b2 = timers.after(20, [&] { log.push_back("b2"); });
    now += 30; // a late wake-up still fires everything in order
    EXPECT_TRUE(timers.runDue());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b1", "b2", "c"}));
}

TEST_F(TimersTest, RepeatingTimerKeepsItsRateAndStopsWhenCancelled) {
    int ticks = 0;
    Timer clock = timers.every(1000, [&] { ++ticks; });
    advance(3500);
    EXPECT_EQ(ticks, 3);
    clock.cancel();
    advance(5000);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(clock.pending());
}

TEST_F(TimersTest, PauseKeepsTheRemainingTime) {
    int ticks = 0;
    Timer clock = timers.every(1000, [&] { ++ticks; });
    advance(700);
    clock.pause();
    EXPECT_TRUE(clock.paused());
    EXPECT_EQ(timers.nextDeadline(), std::nullopt); // a paused timer never wakes the loop
    advance(10000);
    EXPECT_EQ(ticks, 0);
    clock.resume();
    advance(299);
    EXPECT_EQ(ticks, 0);
    advance(1);
    EXPECT_EQ(ticks, 1);
    advance(1000);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimersTest, CancelledOrDroppedHandleNeverFires) {
    Timer kept = timers.after(50, [&] { log.push_back("cancelled"); });
    kept.cancel();
    {
        Timer dropped = timers.after(50, [&] { log.push_back("dropped"); });
    }
    Timer replaced = timers.after(50, [&] { log.push_back("replaced"); });
    replaced = timers.after(60, [&] { log.push_back("replacement"); });
    advance(100);
    EXPECT_EQ(log, std::vector<std::string>{"replacement"});
}

TEST_F(TimersTest, DetachedTimerOutlivesItsHandle) {
    {
        Timer t = timers.after(5000, [&] { log.push_back("prompt"); });
        t.detach();
    }
    advance(5000);
    EXPECT_EQ(log, std::vector<std::string>{"prompt"});
}

TEST_F(TimersTest, CallbacksMayScheduleAndCancel) {
    Timer inner, victim, self;
    Timer outer = timers.after(10, [&] {
        log.push_back("outer");
        inner = timers.after(0, [&] { log.push_back("inner"); }); // due in this same run
        victim.cancel();
    });
    victim = timers.after(10, [&] { log.push_back("victim"); });
    self = timers.every(10, [&] {
        log.push_back("self");
        self.cancel(); // cancelling the running timer from inside it
    });
    advance(50);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "self", "inner"}));
}

TEST_F(TimersTest, HandleOutlivingTimersIsHarmless) {
    Timer t;
    {
        Timers shortLived([this] { return now; });
        t = shortLived.after(10, [] {});
    }
    EXPECT_FALSE(t.pending());
    t.cancel();
}

TEST_F(TimersTest, AnimationStepsPerFrameAndEndsExactlyAtOne) {
    std::vector<float> steps;
    Timer anim = timers.animate(100, 50, [&](float t) { steps.push_back(t); });
    EXPECT_FALSE(timers.animating());
    EXPECT_EQ(timers.nextDeadline(), 1050u);
    advance(50);
    EXPECT_TRUE(timers.animating());
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.front(), 0.0f);
    advance(200);
    EXPECT_EQ(steps.back(), 1.0f);
    EXPECT_GT(steps.size(), 5u);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_LT(steps[i - 1], steps[i]);
    }
    EXPECT_FALSE(anim.pending());
    EXPECT_FALSE(timers.animating());
}

TEST_F(TimersTest, AnimationStepsOnceForOneRunDue) {
    int steps = 0;
    Timer anim = timers.animate(1000, 0, [&](float) { ++steps; });
    timers.runDue();
    timers.runDue();
    EXPECT_EQ(steps, 1); // the next step waits for the next frame
    now += 2000;
    timers.runDue();
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(anim.pending());
}

} // namespace
} // namespace tgp
