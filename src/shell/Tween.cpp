#include "shell/Tween.hpp"

#include "shell/Display.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace tgp {

float ease(Easing easing, float t) {
    if (t <= 0) {
        return 0;
    }
    if (t >= 1) {
        return 1;
    }
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::OutElastic: {
        // Penner's form with period 0.3 and amplitude 1.
        constexpr float period = 0.3f;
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
template <class Read, class Apply>
Timer tween(Timers& timers, const std::shared_ptr<DisplayObject>& object, float to,
            std::uint32_t ms, std::uint32_t delayMs, Easing easing, Read read, Apply apply) {
    std::weak_ptr<DisplayObject> weak = object;
    std::optional<float> from;
    return timers.animate(ms, delayMs, [=](float t) mutable {
        const auto obj = weak.lock();
        if (!obj) {
            return;
        }
        if (!from) {
            from = read(*obj);
        }
        apply(*obj, *from + (to - *from) * ease(easing, t));
    });
}

} // namespace

Timer tweenX(Timers& timers, const std::shared_ptr<DisplayObject>& object, float toX,
             std::uint32_t ms, std::uint32_t delayMs, Easing easing, float maxX) {
    return tween(
        timers, object, toX, ms, delayMs, easing, [](const DisplayObject& o) { return o.x(); },
        [maxX](DisplayObject& o, float v) { o.setX(std::min(v, maxX)); });
}

Timer tweenAlpha(Timers& timers, const std::shared_ptr<DisplayObject>& object, float toAlpha,
                 std::uint32_t ms, std::uint32_t delayMs, Easing easing) {
    return tween(
        timers, object, toAlpha, ms, delayMs, easing,
        [](const DisplayObject& o) { return o.alpha(); },
        [](DisplayObject& o, float v) { o.setAlpha(v); });
}

} // namespace tgp
