#include "platform/graphemes.hpp"

#include "platform/bidi.hpp"
#include "platform/unicodeTables.hpp"

#include <string>

namespace tgp {

namespace {

using G = GraphemeClass;

// The viramas that join the consonants either side into one conjunct.
bool linker(char32_t c) {
    return c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D;
}

bool control(G g) {
    return g == G::CR || g == G::LF || g == G::Control;
}

bool hangulJoins(G before, G after) {
    return (before == G::L &&
            (after == G::L || after == G::V || after == G::LV || after == G::LVT)) ||
           ((before == G::LV || before == G::V) && (after == G::V || after == G::T)) ||
           ((before == G::LVT || before == G::T) && after == G::T);
}

} // namespace

std::vector<std::size_t> graphemeEnds(std::string_view text) {
    const std::vector<CodePoint> points = decodeUtf8(std::string(text));
    std::vector<std::size_t> ends;
    // What the cluster so far says about the letter that comes next.
    bool pictographThenZwj = false, inPictograph = false;
    bool consonantThenLinker = false, inConsonant = false;
    int regionalIndicators = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i].value;
        const G g = graphemeClass(c);
        if (i > 0) {
            const G before = graphemeClass(points[i - 1].value);
            bool joins = false;
            if (before == G::CR && g == G::LF) {
                joins = true;
            } else if (control(before) || control(g)) {
                joins = false;
            } else {
                joins = hangulJoins(before, g) || g == G::Extend || g == G::ZWJ ||
                        g == G::SpacingMark || before == G::Prepend ||
                        (consonantThenLinker && g == G::Consonant) ||
                        (pictographThenZwj && before == G::ZWJ && g == G::Pictographic) ||
                        (before == G::RegionalIndicator && g == G::RegionalIndicator &&
                         regionalIndicators % 2 == 1);
            }
            if (!joins) {
                ends.push_back(points[i].from);
                inPictograph = inConsonant = consonantThenLinker = false;
                regionalIndicators = 0;
            }
        }
        if (g == G::Pictographic) {
            inPictograph = true;
        }
        pictographThenZwj = inPictograph && g == G::ZWJ;
        if (inPictograph && g != G::Extend && g != G::ZWJ && g != G::Pictographic) {
            inPictograph = false;
        }
        if (g == G::Consonant) {
            inConsonant = true;
            consonantThenLinker = false;
        } else if (inConsonant && linker(c)) {
            consonantThenLinker = true;
        } else if (inConsonant && g != G::Extend && g != G::ZWJ) {
            inConsonant = consonantThenLinker = false;
        }
        regionalIndicators = g == G::RegionalIndicator ? regionalIndicators + 1 : 0;
    }
    if (!points.empty()) {
        ends.push_back(text.size());
    }
    return ends;
}

} // namespace tgp
