#pragma once
// Loads pictures from the package, applying the image-variant rule, and keeps one
// picture per file for every screen to share. Their pixels come and go with what is
// on show (Renderer::releaseUndrawnPictures).

#include "platform/Renderer.hpp"

#include <map>
#include <string>

namespace tgp {

class Images {
  public:
    Images(Renderer& renderer, std::string suffix);
    const std::string& suffix() const { return suffix_; }
    // A plain picture: the variant in force when it exists, else the plain file.
    // Raises AssetError when neither exists.
    ImagePtr picture(const std::string& path);
    // As picture(), or nothing when the package has neither file; the answer is kept.
    ImagePtr optional(const std::string& path);
    // A file named exactly so (button pictures already carry their suffix).
    ImagePtr exact(const std::string& path);
    // The variant path the rule picks for a plain path ("home/a.png" -> "home/a@2x.png").
    std::string withSuffix(const std::string& path) const;

  private:
    Renderer& renderer_;
    std::string suffix_;
    std::map<std::string, ImagePtr> cache_;
};

} // namespace tgp
