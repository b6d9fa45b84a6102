#pragma once
// SVG templates with {{key}} placeholders: {{w}} and {{h}} are the picture's size in design
// units, {{cw}} and {{ch}} in content units (the plain variant's pixels), {{@colour}} a
// palette colour, {{key:a|b}} a param limited to those values, any other key a param of the
// picture. A param whose value is "@colour" stands for that palette colour.

#include "manifest.hpp"

#include <map>
#include <string>

namespace artgen {

class Templates {
  public:
    // Reads palette.json from the templates folder; templates are read as they are needed.
    explicit Templates(fs::path dir);
    // The picture's SVG document; ArtError when its template, a param or a colour is missing
    // or a param is left unused.
    std::string fill(const Picture& picture);

  private:
    const std::string& source(const Picture& picture);
    std::string colour(const std::string& name, const Picture& picture) const;

    fs::path dir_;
    std::map<std::string, std::string> palette_;
    std::map<std::string, std::string> sources_;
};

} // namespace artgen
