#pragma once
// A language's words made to fit the room the picture has for them. A template marks each
// <text> that carries words with data-fit="W", its room across in the template's units
// (and data-fit-group="g" where lines set together must stay one size); a line wider than
// its room, or reaching past the picture's top or bottom edge, is set smaller about its
// anchor until it fits (past an edge: as far as the English line reaches). The language's faces
// follow League Spartan for the letters it lacks, and a right-to-left language's lines read right
// to left.

#include "manifest.hpp"
#include "words.hpp"

#include <string>
#include <vector>

namespace artgen {

struct FittedLine {
    std::string text;
    double room = 0;  // across, in the template's units
    double width = 0; // of its ink once fitted
    double top = 0, bottom = 0;
    double scale = 1;
};

// Each marked line as the document sets it, unfitted.
std::vector<FittedLine> measureLines(const std::string& svg, const Picture& picture);

// The SVG with the language's words fitted; the very same document when every line fits
// as it is and the language needs nothing else (English). A line may reach past the top or
// bottom edge as far as the same line does in `reach` (the English picture, whose look is
// the one drawn), and no further.
std::string fitWords(const std::string& svg, const Picture& picture, const Language& language,
                     const std::vector<FittedLine>& reach,
                     std::vector<FittedLine>* fitted = nullptr);

} // namespace artgen
