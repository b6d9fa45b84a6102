#pragma once
// A text set to fit its box in any language: as it is when it fits, else a little smaller
// on one line, else broken into lines (between words, or between any two characters of
// Chinese and Japanese) and made smaller until the lines fit. Never cut.

#include "platform/drawing.hpp"

#include <string>

namespace tgp {

class Renderer;

struct FittedText {
    std::string text;
    TextStyle style;
    bool fits = true; // false only when even the smallest size spills
};

// The least a text is scaled to before it spills, against its own size.
inline constexpr float smallestTextScale = 0.5f;

// Whether a text of this size fits the box: its width, with a little slack for whole
// pixels, and its height, with room for the taller marks of other scripts.
bool fitsWithin(float width, float height, float boxWidth, float boxHeight);

// boxHeight 0: the box is as tall as the text needs.
FittedText fitText(Renderer& renderer, const std::string& text, TextStyle style, float boxWidth,
                   float boxHeight);

} // namespace tgp
