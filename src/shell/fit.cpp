#include "shell/fit.hpp"

#include "platform/Renderer.hpp"
#include "platform/bidi.hpp"
#include "platform/lineBreaks.hpp"
#include "platform/unicodeTables.hpp"

#include <algorithm>
#include <vector>

namespace tgp {

namespace {

// A little slack for the rounding of sizes to whole pixels.
constexpr float kSlack = 1.01f;
// The faces of Arabic, Devanagari and Chinese stand taller than the game's Latin faces at
// one size: their marks above and below may reach into a box's margin, never its width.
constexpr float kLineSlack = 1.15f;

// Where a line may break, as the renderer breaks it (platform/lineBreaks): `end` is where
// the line before ends (its spaces dropped), `next` where the next line starts; both bytes.
struct Break {
    std::size_t end, next;
};

std::vector<Break> breaksOf(const std::string& text) {
    std::vector<Break> out;
    const auto points = decodeUtf8(text);
    for (const std::size_t i : lineBreaks(points)) {
        std::size_t last = i;
        while (last > 0 && lineClass(points[last - 1].value) == LineClass::Space) {
            --last;
        }
        if (last > 0) {
            out.push_back({points[last - 1].to, points[i].from});
        }
    }
    return out;
}

float widthOf(Renderer& renderer, const std::string& line, const TextStyle& style) {
    TextStyle oneLine = style;
    oneLine.boxWidth = 0;
    oneLine.boxHeight = 0;
    float w = 0, h = 0;
    renderer.measureText(line, oneLine, w, h);
    return w;
}

// One paragraph's lines, each filled greedily up to width where its breaks allow.
std::string wrapParagraph(Renderer& renderer, const std::string& paragraph, const TextStyle& style,
                          float width) {
    const auto breaks = breaksOf(paragraph);
    const auto fits = [&](std::size_t from, std::size_t to) {
        return widthOf(renderer, paragraph.substr(from, to - from), style) <= width * kSlack;
    };
    std::string out;
    std::size_t start = 0, k = 0;
    while (!fits(start, paragraph.size())) {
        while (k < breaks.size() && breaks[k].end <= start) {
            ++k;
        }
        if (k == breaks.size()) {
            break; // one word wider than the box: the size shrinks instead
        }
        std::size_t chosen = k; // a line holds at least one piece, even one too wide
        for (std::size_t j = k + 1; j < breaks.size() && fits(start, breaks[j].end); ++j) {
            chosen = j;
        }
        out += paragraph.substr(start, breaks[chosen].end - start) + "\n";
        start = breaks[chosen].next;
        k = chosen + 1;
    }
    return out + paragraph.substr(start);
}

std::string wrap(Renderer& renderer, const std::string& text, const TextStyle& style, float width) {
    std::string out;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        out += wrapParagraph(renderer, text.substr(from, end - from), style, width);
        if (end < text.size()) {
            out += "\n";
        }
        from = end + 1;
    }
    return out;
}

bool fitsBox(Renderer& renderer, const std::string& text, const TextStyle& style, float boxWidth,
             float boxHeight) {
    float w = 0, h = 0;
    renderer.measureText(text, style, w, h);
    return fitsWithin(w, h, boxWidth, boxHeight);
}

} // namespace

bool fitsWithin(float width, float height, float boxWidth, float boxHeight) {
    return width <= boxWidth * kSlack && (boxHeight <= 0 || height <= boxHeight * kLineSlack);
}

FittedText fitText(Renderer& renderer, const std::string& text, TextStyle style, float boxWidth,
                   float boxHeight) {
    if (text.empty() || boxWidth <= 0 || fitsBox(renderer, text, style, boxWidth, boxHeight)) {
        return {text, style};
    }
    const float size = style.size;
    // First smaller on the lines it has; then broken into more lines.
    for (float scale = 0.95f; scale >= 0.75f; scale -= 0.05f) {
        style.size = size * scale;
        if (fitsBox(renderer, text, style, boxWidth, boxHeight)) {
            return {text, style};
        }
    }
    FittedText smallest;
    for (float scale = 1; scale >= smallestTextScale - 0.001f; scale -= 0.05f) {
        style.size = size * scale;
        smallest = {wrap(renderer, text, style, boxWidth), style, false};
        if (fitsBox(renderer, smallest.text, style, boxWidth, boxHeight)) {
            smallest.fits = true;
            return smallest;
        }
    }
    return smallest;
}

} // namespace tgp
