#pragma once
// The plain values a drawing is made of: colours, rectangles, where the content lies in
// the window's pixels, text styles. No interface lives here.

#include <cstdint>
#include <string>

namespace tgp {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const Rect&) const = default;
};

// Whole window pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    bool operator==(const PixelRect&) const = default;
};

// Where the content area lies in the window: pixels per content unit, the offset of its
// top-left corner, and the window's size in pixels.
struct PixelMap {
    float scale = 1, offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    bool operator==(const PixelMap&) const = default;
    // The pixels a picture or rectangle placed at r covers. Truncated as SDL's software
    // renderer places them, so both renderers draw the same pixels.
    PixelRect place(const Rect& r) const {
        return {static_cast<int>(offsetX + r.x * scale), static_cast<int>(offsetY + r.y * scale),
                static_cast<int>(r.w * scale), static_cast<int>(r.h * scale)};
    }
};

enum class Align { Left, Center, Right };

struct TextStyle {
    std::string font; // one of the game's five font names, e.g. "Futura-Medium"
    float size = 12;  // in content units
    Color color{0, 0, 0, 255};
    Align align = Align::Left;
    float boxWidth = 0;  // 0: one line, no wrapping; otherwise wrap at this width
    float boxHeight = 0; // 0: as tall as the text needs
};

} // namespace tgp
