#include "platform/lineBreaks.hpp"

#include "platform/unicodeTables.hpp"

namespace tgp {

std::vector<std::size_t> lineBreaks(const std::vector<CodePoint>& text) {
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const LineClass before = lineClass(text[i - 1].value), after = lineClass(text[i].value);
        if (after == LineClass::Space || clingsToPrevious(text[i].value)) {
            continue;
        }
        const bool afterSpace = before == LineClass::Space;
        const bool ideographs =
            (before == LineClass::Ideographic || after == LineClass::Ideographic ||
             (before == LineClass::Closing && after != LineClass::Other)) &&
            after != LineClass::Closing && before != LineClass::Opening;
        if (afterSpace || ideographs) {
            out.push_back(i);
        }
    }
    return out;
}

} // namespace tgp
