/*
 * Moves a display object's x or alpha by turning a timer's progress into eased values. tweenX and
 * tweenAlpha give the shared tween template their ways to read and write the property, and it
 * hands Timers::animate a step and, for x, a test that lets unseen frames be skipped. The returned
 * Timer must be kept, as destroying it stops the movement.
 */
#include "shell/Tween.hpp"

#include "shell/Display.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <type_traits>

namespace tgp {

float ease(Easing easing, float t) {
    if (t <= 0) {
        return 0;
    }
    // The elastic formula gives about 1.0005 at t = 1, so the end is returned exactly here.
    if (t >= 1) {
        return 1;
    }
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::OutElastic: {
        // Penner's form with period 0.3 and amplitude 1.
        constexpr float period = 0.3f;
        // A quarter period makes the sine -1 at t = 0, so the curve starts at 0. At t = 0.15 the
        // sine is 1 and the result about 1.35: a move from 0 to 100 swings out to 135.
        constexpr float shift = period / 4;
        return std::pow(2.0f, -10 * t) *
                   std::sin((t - shift) * (2 * std::numbers::pi_v<float>) / period) +
               1;
    }
    }
    return t;
}

namespace {

// Runs `apply(object, from, eased t)` where `from` is read when the movement starts.
// `lands(object, value)` tells whether a step to that value would show; none: every step.
template <class Read, class Apply, class Lands>
Timer tween(Timers& timers, const std::shared_ptr<DisplayObject>& object, float to,
            std::uint32_t ms, std::uint32_t delayMs, Easing easing, Read read, Apply apply,
            Lands lands) {
    std::weak_ptr<DisplayObject> weak = object;
    // Shared, because both closures below are copied into std::function and must see the same
    // start value; it stays empty until the first step.
    auto from = std::make_shared<std::optional<float>>();
    const auto value = [=](float t) { return **from + (to - **from) * ease(easing, t); };
    std::function<bool(float)> shows;
    if constexpr (!std::is_same_v<Lands, std::nullptr_t>) {
        shows = [=](float t) {
            const auto obj = weak.lock();
            // Testing *from first keeps value from reading an empty optional.
            return obj && (!*from || lands(*obj, value(t)));
        };
    }
    return timers.animate(
        ms, delayMs,
        [=](float t) {
            const auto obj = weak.lock();
            if (!obj) {
                return;
            }
            if (!*from) {
                *from = read(*obj);
            }
            apply(*obj, value(t));
        },
        std::move(shows));
}

} // namespace

Timer tweenX(Timers& timers, const std::shared_ptr<DisplayObject>& object, float toX,
             std::uint32_t ms, std::uint32_t delayMs, Easing easing, float maxX) {
    return tween(
        timers, object, toX, ms, delayMs, easing, [](const DisplayObject& o) { return o.x(); },
        [maxX](DisplayObject& o, float v) { o.setX(std::min(v, maxX)); },
        [maxX](const DisplayObject& o, float v) {
            // Clamped as in the setter above, so overshooting frames held at maxX are judged by
            // where the object really lands.
            return o.movesVisibly(std::min(v, maxX), o.y());
        });
}

Timer tweenAlpha(Timers& timers, const std::shared_ptr<DisplayObject>& object, float toAlpha,
                 std::uint32_t ms, std::uint32_t delayMs, Easing easing) {
    return tween(
        timers, object, toAlpha, ms, delayMs, easing,
        [](const DisplayObject& o) { return o.alpha(); },
        [](DisplayObject& o, float v) { o.setAlpha(v); }, nullptr);
}

} // namespace tgp
