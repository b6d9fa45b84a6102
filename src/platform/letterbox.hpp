#pragma once
// The uniform fit of the content area to a screen, shared by both backends.

#include "platform/device.hpp"
#include "platform/drawing.hpp"

#include <algorithm>
#include <cmath>

namespace tgp {

// Screen pixels per content unit when the content area is fitted whole, keeping its shape.
inline float fitScale(float screenW, float screenH, float contentW, float contentH) {
    if (contentW <= 0 || contentH <= 0) {
        return 1;
    }
    return std::min(screenW / contentW, screenH / contentH);
}

// The content area fitted and centred in a screen of width x height pixels.
inline PixelMap centredMap(int width, int height, float contentW, float contentH) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const float scale = fitScale(w, h, contentW, contentH);
    if (scale <= 0) {
        return {1, 0, 0, width,
                height}; // a minimised window: nothing shows, nothing divides by zero
    }
    return {scale, (w - contentW * scale) / 2, (h - contentH * scale) / 2, width, height};
}

// The window pixels a clip given in content units lets through: every pixel it touches,
// so nothing inside it is cut, and none outside the window.
inline PixelRect clipPixels(const PixelMap& map, const Rect& clip) {
    const float x0 = std::max(0.0f, std::floor(map.offsetX + clip.x * map.scale));
    const float y0 = std::max(0.0f, std::floor(map.offsetY + clip.y * map.scale));
    const float x1 = std::min(static_cast<float>(map.width),
                              std::ceil(map.offsetX + (clip.x + clip.w) * map.scale));
    const float y1 = std::min(static_cast<float>(map.height),
                              std::ceil(map.offsetY + (clip.y + clip.h) * map.scale));
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
}

// The same for a device's physical screen, which may report itself in portrait while the
// game always shows landscape.
inline float deviceScale(const DeviceInfo& device, float contentW, float contentH) {
    const auto longSide = static_cast<float>(std::max(device.screenPixelsW, device.screenPixelsH));
    const auto shortSide = static_cast<float>(std::min(device.screenPixelsW, device.screenPixelsH));
    return fitScale(longSide, shortSide, contentW, contentH);
}

} // namespace tgp
