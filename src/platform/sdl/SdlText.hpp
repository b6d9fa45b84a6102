#pragma once
// Texts laid out with SDL_ttf from the faces in the fonts folder. A letter the text's face
// lacks is drawn by the first fallback face that has it; right-to-left runs are shaped in
// their script and put in the order the line reads.

#include "platform/types.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace tgp {

struct FreeSurface {
    void operator()(SDL_Surface* surface) const;
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

class SdlText {
  public:
    // Throws std::runtime_error when SDL_ttf cannot start.
    explicit SdlText(std::string fontsDir);
    virtual ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    struct Lines {
        Surface lines;          // the rendered lines; null for an empty text
        int boxW = 0, boxH = 0; // the picture's size in pixels
        int offsetX = 0;        // where the lines sit in the box
        // The size in content units that the lines cover at `scale` pixels a unit.
        void size(const TextStyle& style, float scale, float& width, float& height) const;
    };
    // The text laid out at `scale` pixels per content unit.
    Lines layout(const std::string& text, const TextStyle& style, float scale);

  protected:
    // The faces tried, in order, for a letter the text's own face lacks, read from the
    // fonts folder the first time a letter needs them.
    virtual const std::vector<std::string>& fallbackFaces();
    // Fallback faces have come into the fonts folder since it was read.
    void rereadFallbackFaces() { fallbackFaces_.reset(); }

  private:
    TTF_Font* font(const std::string& name, int pixelSize);
    const std::string& fontFile(const std::string& name);
    // The layouts' names of the faces and the files holding them (fonts/faces.json).
    const std::map<std::string, std::string>& faces();
    // A line in several faces and directions: each run drawn by the face that has its
    // letters, shaped in its script, and the runs put in the order the line reads.
    SDL_Surface* renderRuns(const std::string& line, TTF_Font* primary, const TextStyle& style,
                            int pixelSize);
    SDL_Surface* renderLines(const std::string& text, TTF_Font* primary, const TextStyle& style,
                             int pixelSize);
    bool needsRuns(const std::string& text, TTF_Font* primary) const;

    std::string fontsDir_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> fontFiles_; // name -> file, empty when none loads
    std::optional<std::map<std::string, std::string>> faces_;
    std::optional<std::vector<std::string>> fallbackFaces_;
    bool noFontTold_ = false;
};

} // namespace tgp
