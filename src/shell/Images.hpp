#pragma once
// Loads pictures from the package, applying the image-variant rule, and keeps one
// picture per file for every screen to share. A picture with words is drawn for each
// language into locale/<code>/ beside its English one: that is the one shown while the
// game speaks the language, the English one where the package has none. Their pixels come and go
// with what is on show (Renderer::releaseUndrawnPictures).

#include "platform/Renderer.hpp"

#include <map>
#include <string>

namespace tgp {

class Images {
  public:
    Images(Renderer& renderer, std::string suffix);
    const std::string& suffix() const { return suffix_; }
    // Pictures asked for from now on are the language's ("fr", "pt_BR"; "en": the plain
    // package); those already on show keep theirs.
    void setLanguage(const std::string& language);
    const std::string& language() const { return language_; }
    // Looks again for every picture asked for from now on: more of the package has come
    // (a browser's pictures of a language chosen meanwhile).
    void forget() { cache_.clear(); }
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
    // The file the language has for a path, or nothing (then the English one).
    ImagePtr localised(const std::string& path);

    Renderer& renderer_;
    std::string suffix_;
    std::string language_ = "en";
    std::map<std::string, ImagePtr> cache_;
};

} // namespace tgp
