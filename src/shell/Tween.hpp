#pragma once
// Movements of display objects over time, on the app's timers.

#include "shell/Timers.hpp"

#include <limits>
#include <memory>

namespace tgp {

class DisplayObject;

enum class Easing { Linear, OutElastic };

// Penner's elastic ease-out over t in [0, 1]; exactly 0 at 0 and 1 at 1.
float ease(Easing easing, float t);

// Moves the object's x from where it is when the movement starts to toX over ms, after
// delayMs, never past maxX however far the easing overshoots. Does nothing once the object
// is gone.
[[nodiscard]] Timer tweenX(Timers& timers, const std::shared_ptr<DisplayObject>& object, float toX,
                           std::uint32_t ms, std::uint32_t delayMs, Easing easing,
                           float maxX = std::numeric_limits<float>::infinity());
[[nodiscard]] Timer tweenAlpha(Timers& timers, const std::shared_ptr<DisplayObject>& object,
                               float toAlpha, std::uint32_t ms, std::uint32_t delayMs,
                               Easing easing);

} // namespace tgp
