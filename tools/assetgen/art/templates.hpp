#pragma once
// SVG templates with {{key}} placeholders:
//   {{w}}, {{h}}    the picture's size in design units;
//   {{cw}}, {{ch}}  its size in content units (the plain variant's pixels);
//   {{cw-ch-8}}     sizes, numeric params and numbers joined by + - * /, left to right;
//   {{@colour}}     a palette colour;
//   {{>name}}       the template name.svg, filled with the same params;
//   {{key}}         a param of the picture; {{key:a|b}} one that may only be a or b;
//   {{=Some words}} words to read, in the picture's language ("\n" breaks a line);
//   {{key#2}}, {{=Two\nlines#2}}  the second line of such words, or of a param the
//                   manifest lists in "words" (one <text> per line, so each line keeps
//                   its place in the picture).
// A param whose value is "@colour" stands for that palette colour.

#include "manifest.hpp"
#include "words.hpp"

#include <map>
#include <set>
#include <string>

namespace artgen {

class Templates {
  public:
    // Reads palette.json from the templates folder; templates are read as they are needed.
    explicit Templates(fs::path dir);
    // The picture's SVG document; ArtError when its template, a param or a colour is missing
    // or a param is left unused.
    std::string fill(const Picture& picture);
    // As fill(), with the words in the language; hasWords tells whether any were drawn.
    // ArtError when a translation has more lines than the picture has room for.
    std::string fill(const Picture& picture, const Language& language, bool& hasWords);

  private:
    const std::string& source(const std::string& name, const Picture& picture);
    struct Filling;
    std::string expand(const std::string& name, Filling& filling, int depth);
    std::string words(const std::string& english, const std::string& line, Filling& filling);
    std::string colour(const std::string& name, const Picture& picture) const;

    fs::path dir_;
    std::map<std::string, std::string> palette_;
    std::map<std::string, std::string> sources_;
};

} // namespace artgen
