#pragma once
// Texts laid out with SDL_ttf from the faces in the fonts folder. A letter the text's face
// lacks is drawn by the first fallback face that has it; runs are shaped in their script
// and direction and put in the order the bidirectional algorithm gives. A right-to-left
// text in a box set to the left is set to the right: the side it starts from.

#include "platform/bidi.hpp"
#include "platform/drawing.hpp"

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
        bool gaps = false;      // a letter no face has is left out
        // The size in content units that the lines cover at `scale` pixels a unit.
        void size(const TextStyle& style, float scale, float& width, float& height) const;
    };
    // The text laid out at `scale` pixels per content unit.
    Lines layout(const std::string& text, const TextStyle& style, float scale);

  protected:
    // A letter none of the faces has, in a bold text or not (or, in a bold text, none of
    // the bold faces): where faces can still come (the browser fetches them as letters
    // need them), it may ask for the one with it.
    virtual void letterMissing(char32_t, bool) {}
    // Letters the text's face lacks that the system around the game draws itself (a
    // browser its emoji), before any fallback face is tried; and a run of them drawn
    // `height` pixels tall in the colour, or null.
    virtual bool drawnAround(char32_t) const { return false; }
    virtual Surface drawAround(const std::string&, int, const Color&) { return nullptr; }
    // Fallback faces have come into the fonts folder since it was read.
    void rereadFallbackFaces() { fallbackFaces_.reset(); }

  private:
    // The faces tried, in order, for a letter the text's own face lacks, read from the
    // fonts folder the first time a letter needs them.
    const std::vector<std::string>& fallbackFaces();
    TTF_Font* font(const std::string& name, int pixelSize);
    const std::string& fontFile(const std::string& name);
    // The layouts' names of the faces and the files holding them (fonts/faces.json).
    const std::map<std::string, std::string>& faces();
    // A stretch of a line in one face and direction.
    struct Run;
    // The letters [from, to) of a line at their bidirectional levels, each run drawn by the
    // face that has its letters (a bold one first for bold text), in the order they are
    // drawn from the left.
    std::vector<Run> runs(const std::vector<CodePoint>& points, const std::vector<int>& levels,
                          std::size_t from, std::size_t to, TTF_Font* primary, int pixelSize,
                          bool boldText);
    int width(const std::string& line, const std::vector<Run>& runs, TTF_Font* primary);
    SDL_Surface* renderRuns(const std::string& line, std::vector<Run>& runs, TTF_Font* primary,
                            const TextStyle& style);
    // Lines broken at "\n" and, with a wrap width, where the next word or ideograph would
    // not fit; each line's runs in reading order.
    SDL_Surface* renderLines(const std::string& text, TTF_Font* primary, const TextStyle& style,
                             int pixelSize, int wrap, Align align);
    bool needsRuns(const std::string& text, TTF_Font* primary) const;

    std::string fontsDir_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, std::string> fontFiles_; // name -> file, empty when none loads
    std::optional<std::map<std::string, std::string>> faces_;
    std::optional<std::vector<std::string>> fallbackFaces_;
    bool noFontTold_ = false;
    bool gaps_ = false; // in the text being laid out
};

} // namespace tgp
