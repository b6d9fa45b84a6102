#include "platform/sdl/SdlText.hpp"

#include "platform/bidi.hpp"
#include "platform/lineBreaks.hpp"
#include "platform/unicodeTables.hpp"
#include "platform/warn.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <tuple>

#include <nlohmann/json.hpp>

namespace tgp {

namespace {

namespace fs = std::filesystem;

// Fonts named so in fonts/ stand behind every face, tried in the order of their names.
constexpr const char* kFallbackPrefix = "Fallback-";
// Those named so are tried first behind a bold face, and only there.
constexpr const char* kBoldFallbackPrefix = "Fallback-Bold-";

// The titles' faces are named so by the layouts, whichever file stands for them.
bool bold(const TextStyle& style) {
    return style.font.find("Bold") != std::string::npos;
}

int toPixels(float units, float scale) {
    return static_cast<int>(std::lround(units * scale));
}

// Pictures of letters (emoji) stand as tall as the face's capitals and descenders.
constexpr double kPictureHeight = 0.95;

int aroundHeight(TTF_Font* primary) {
    return std::max(1, static_cast<int>(std::lround(kPictureHeight * TTF_FontHeight(primary))));
}

float alignFactor(Align align) {
    switch (align) {
    case Align::Center:
        return 0.5f;
    case Align::Right:
        return 1;
    case Align::Left:
        break;
    }
    return 0;
}

int ttfAlign(Align align) {
    switch (align) {
    case Align::Center:
        return TTF_WRAPPED_ALIGN_CENTER;
    case Align::Right:
        return TTF_WRAPPED_ALIGN_RIGHT;
    case Align::Left:
        break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

// A font name from a layout must name a file in fonts/, nothing beside it.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

void FreeSurface::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

SdlText::SdlText(std::string fontsDir) : fontsDir_(std::move(fontsDir)) {
    if (TTF_Init() != 0) {
        throw std::runtime_error(std::string("no text: ") + TTF_GetError());
    }
}

SdlText::~SdlText() {
    for (auto& [key, f] : fonts_) {
        if (f != nullptr) {
            TTF_CloseFont(f);
        }
    }
    TTF_Quit();
}

const std::map<std::string, std::string>& SdlText::faces() {
    if (!faces_) {
        faces_.emplace();
        std::ifstream in(fs::path(fontsDir_) / "faces.json");
        const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
        if (table.is_object()) {
            for (const auto& [layoutName, file] : table.items()) {
                if (file.is_string() && plainName(file.get<std::string>())) {
                    (*faces_)[layoutName] = file.get<std::string>();
                }
            }
        }
    }
    return *faces_;
}

const std::string& SdlText::fontFile(const std::string& name) {
    if (auto it = fontFiles_.find(name); it != fontFiles_.end()) {
        return it->second;
    }
    const fs::path dir = fs::path(fontsDir_);
    std::vector<fs::path> candidates;
    if (plainName(name)) {
        if (const auto face = faces().find(name); face != faces().end()) {
            candidates.push_back(dir / face->second);
        }
        for (const char* ext : {".otf", ".ttf", ".ttc"}) {
            candidates.push_back(dir / (name + ext));
        }
    }
    const std::size_t named = candidates.size();
    std::vector<fs::path> others;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const auto ext = entry.path().extension();
        // A fallback face has only some scripts: no stand-in for a whole face.
        if ((ext == ".otf" || ext == ".ttf") &&
            !entry.path().filename().string().starts_with(kFallbackPrefix)) {
            others.push_back(entry.path());
        }
    }
    std::sort(others.begin(), others.end());
    candidates.insert(candidates.end(), others.begin(), others.end());

    std::string& chosen = fontFiles_[name];
    for (std::size_t i = 0; i < candidates.size() && chosen.empty(); ++i) {
        if (TTF_Font* probe = TTF_OpenFont(candidates[i].c_str(), 12)) {
            TTF_CloseFont(probe);
            chosen = candidates[i].string();
            if (i >= named) {
                warn("font " + name + " is missing; using " + chosen);
            }
        }
    }
    // Every face looks in the same folder: one line says it for all of them.
    if (chosen.empty() && !noFontTold_) {
        noFontTold_ = true;
        warn("no font in " + dir.string() + "; texts are not drawn");
    }
    return chosen;
}

TTF_Font* SdlText::font(const std::string& name, int pixelSize) {
    const auto key = std::make_pair(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    const std::string& file = fontFile(name);
    // SDL_ttf's point is a pixel at its default 72 dpi.
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    fonts_[key] = f;
    return f;
}

const std::vector<std::string>& SdlText::fallbackFaces() {
    if (!fallbackFaces_) {
        fallbackFaces_.emplace();
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(fontsDir_), error)) {
            const std::string file = entry.path().filename().string();
            if (file.starts_with(kFallbackPrefix) && entry.path().extension() != ".txt") {
                fallbackFaces_->push_back(entry.path().stem().string());
            }
        }
        std::sort(fallbackFaces_->begin(), fallbackFaces_->end());
    }
    return *fallbackFaces_;
}

bool SdlText::needsRuns(const std::string& text, TTF_Font* primary) const {
    const auto points = decodeUtf8(text);
    return std::any_of(points.begin(), points.end(), [primary](const CodePoint& c) {
        return c.value != '\n' && (directionOf(c.value) == Direction::RightToLeft ||
                                   lineClass(c.value) == LineClass::Ideographic ||
                                   TTF_GlyphIsProvided32(primary, c.value) == 0);
    });
}

struct SdlText::Run {
    std::size_t from, to; // bytes of the line
    TTF_Font* font;
    bool oneSize; // a face of one picture size, such as colour emoji
    int level;    // even reads left to right, odd right to left
    const char* script;
    Surface picture = nullptr;
    SDL_Rect at{};
};

std::vector<SdlText::Run> SdlText::runs(const std::vector<CodePoint>& points,
                                        const std::vector<int>& levels, std::size_t from,
                                        std::size_t to, TTF_Font* primary, int pixelSize,
                                        bool boldText) {
    std::vector<Run> out;
    std::vector<std::string> faces;
    for (const bool boldFaces : {true, false}) {
        for (const std::string& name : fallbackFaces()) {
            if (name.starts_with(kBoldFallbackPrefix) == boldFaces && (!boldFaces || boldText)) {
                faces.push_back(name);
            }
        }
    }
    for (std::size_t i = from; i < to; ++i) {
        const char32_t c = points[i].value;
        TTF_Font* face = primary;
        bool oneSize = false;
        if (clingsToPrevious(c) && !out.empty()) {
            face = out.back().font;
            oneSize = out.back().oneSize;
        } else if (TTF_GlyphIsProvided32(primary, c) == 0 && drawnAround(c)) {
            face = nullptr;
            oneSize = true;
        } else if (TTF_GlyphIsProvided32(primary, c) == 0) {
            bool boldFace = false;
            for (const std::string& name : faces) {
                TTF_Font* f = font(name, pixelSize);
                if (f != nullptr && TTF_GlyphIsProvided32(f, c) != 0) {
                    face = f;
                    boldFace = name.starts_with(kBoldFallbackPrefix);
                    // SDL_ttf gives such a face at its one size whatever is asked.
                    TTF_Font* twice = font(name, pixelSize * 2);
                    oneSize = twice != nullptr && TTF_FontHeight(twice) == TTF_FontHeight(f);
                    break;
                }
            }
            if (face == primary) {
                gaps_ = true;
                letterMissing(c, boldText);
            } else if (boldText && !boldFace) {
                // Drawn in the regular face until a bold one comes, where faces come later
                // (the browser); then drawn again, as a letter without a face is.
                gaps_ = true;
                letterMissing(c, true);
            }
        }
        if (!out.empty() && out.back().font == face && out.back().level == levels[i]) {
            out.back().to = points[i].to;
            if (std::string_view(out.back().script) == "Latn") {
                out.back().script = scriptOf(c);
            }
        } else {
            out.push_back({points[i].from, points[i].to, face, oneSize, levels[i], scriptOf(c)});
        }
    }
    reorderRuns(out, [](const Run& r) { return r.level; });
    return out;
}

namespace {

// A run is shaped the way it reads, which also mirrors its brackets.
void shapeAs(TTF_Font* font, int level, const char* script) {
    TTF_SetFontDirection(font, level % 2 == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, script);
}

void shapeAsDefault(TTF_Font* font) {
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, "Zzzz");
}

// The rows of a rendered run that hold ink, [first, last): a fallback face's line may be
// far taller than its letters (Noto Sans Arabic's is twice League Spartan's), and a line
// as tall as the face says sits low in its box and is fitted at half its size.
std::pair<int, int> inkRows(SDL_Surface* picture) {
    int first = picture->h, last = 0;
    if (SDL_LockSurface(picture) != 0) {
        return {0, picture->h};
    }
    const auto* pixels = static_cast<const Uint8*>(picture->pixels);
    const Uint32 alpha = picture->format->Amask;
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(pixels + y * picture->pitch);
        if (std::any_of(row, row + picture->w, [alpha](Uint32 p) { return (p & alpha) != 0; })) {
            first = std::min(first, y);
            last = y + 1;
        }
    }
    SDL_UnlockSurface(picture);
    return first < last ? std::make_pair(first, last) : std::make_pair(0, 0);
}

} // namespace

int SdlText::width(const std::string& line, const std::vector<Run>& runs, TTF_Font* primary) {
    int total = 0;
    for (const Run& run : runs) {
        if (run.font == nullptr) {
            const Surface drawn = drawAround(line.substr(run.from, run.to - run.from),
                                             aroundHeight(primary), Color{});
            total += drawn ? drawn->w : 0;
            continue;
        }
        shapeAs(run.font, run.level, run.script);
        int w = 0, h = 0;
        TTF_SizeUTF8(run.font, line.substr(run.from, run.to - run.from).c_str(), &w, &h);
        shapeAsDefault(run.font);
        total +=
            run.oneSize && h > 0
                ? static_cast<int>(std::lround(kPictureHeight * TTF_FontHeight(primary) * w / h))
                : w;
    }
    return total;
}

SDL_Surface* SdlText::renderRuns(const std::string& line, std::vector<Run>& runs, TTF_Font* primary,
                                 const TextStyle& style) {
    const SDL_Color color{style.color.r, style.color.g, style.color.b, style.color.a};
    const int ascent = TTF_FontAscent(primary);
    int width = 0, top = 0, bottom = TTF_FontHeight(primary);
    for (Run& run : runs) {
        const std::string part = line.substr(run.from, run.to - run.from);
        if (run.font == nullptr) {
            run.picture = drawAround(part, aroundHeight(primary), style.color);
        } else {
            shapeAs(run.font, run.level, run.script);
            run.picture.reset(TTF_RenderUTF8_Blended(run.font, part.c_str(), color));
            shapeAsDefault(run.font);
        }
        if (!run.picture) {
            continue;
        }
        if (run.oneSize && run.picture->h > 0) {
            // As tall as the face's capitals and descenders, centred on the line.
            const double scale = kPictureHeight * TTF_FontHeight(primary) / run.picture->h;
            run.at.w = std::max(1, static_cast<int>(std::lround(run.picture->w * scale)));
            run.at.h = std::max(1, static_cast<int>(std::lround(run.picture->h * scale)));
            run.at.y = (TTF_FontHeight(primary) - run.at.h) / 2;
        } else {
            run.at.w = run.picture->w;
            run.at.h = run.picture->h;
            run.at.y = ascent - TTF_FontAscent(run.font); // on one baseline
        }
        run.at.x = width;
        width += run.at.w;
        // The line is the text's own face's, grown only where another face's letters reach
        // beyond it.
        auto [inkTop, inkBottom] = std::make_pair(0, run.at.h);
        if (run.font != primary && !run.oneSize) {
            std::tie(inkTop, inkBottom) = inkRows(run.picture.get());
        }
        if (inkTop < inkBottom) {
            top = std::min(top, run.at.y + inkTop);
            bottom = std::max(bottom, run.at.y + inkBottom);
        }
    }
    if (width <= 0) {
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, bottom - top, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        return nullptr;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    for (Run& run : runs) {
        if (!run.picture) {
            continue;
        }
        SDL_Rect to = run.at;
        to.y -= top;
        SDL_SetSurfaceBlendMode(run.picture.get(), SDL_BLENDMODE_BLEND);
        if (run.at.w == run.picture->w && run.at.h == run.picture->h) {
            SDL_BlitSurface(run.picture.get(), nullptr, out, &to);
        } else {
            SDL_BlitScaled(run.picture.get(), nullptr, out, &to);
        }
    }
    return out;
}

SDL_Surface* SdlText::renderLines(const std::string& text, TTF_Font* primary,
                                  const TextStyle& style, int pixelSize, int wrap, Align align) {
    std::vector<Surface> lines;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string paragraph = text.substr(from, end - from);
        from = end + 1;
        // Levels come from the whole paragraph, so that a wrapped line starting with a
        // number still reads the paragraph's way.
        const auto points = decodeUtf8(paragraph);
        const auto levels = bidiLevels(points);
        // A line's spaces at its end are not drawn, nor counted in its width.
        const auto shown = [&points](std::size_t lineFrom, std::size_t lineTo) {
            while (lineTo > lineFrom && lineClass(points[lineTo - 1].value) == LineClass::Space) {
                --lineTo;
            }
            return lineTo;
        };
        std::vector<std::pair<std::size_t, std::size_t>> pieces;
        std::size_t start = 0;
        if (wrap > 0) {
            std::vector<std::size_t> breaks = lineBreaks(points);
            breaks.push_back(points.size());
            std::size_t last = start; // the furthest break that fits so far
            for (const std::size_t at : breaks) {
                const std::size_t to = shown(start, at);
                if (width(paragraph,
                          runs(points, levels, start, to, primary, pixelSize, bold(style)),
                          primary) <= wrap ||
                    last == start) {
                    last = at;
                    continue;
                }
                pieces.emplace_back(start, last);
                start = last;
                last = at; // on the next line, even if it is one word too wide for it
            }
        }
        pieces.emplace_back(start, points.size());
        for (const auto& [lineFrom, lineTo] : pieces) {
            auto lineRuns = runs(points, levels, lineFrom, shown(lineFrom, lineTo), primary,
                                 pixelSize, bold(style));
            lines.emplace_back(renderRuns(paragraph, lineRuns, primary, style));
        }
    }
    std::vector<int> tops;
    int width = 0, height = 0;
    const int skip = TTF_FontLineSkip(primary);
    for (const Surface& line : lines) {
        const int h = line ? line->h : TTF_FontHeight(primary);
        tops.push_back(tops.empty() ? 0 : tops.back() + std::max(skip, h));
        width = std::max(width, line ? line->w : 0);
        height = tops.back() + h;
    }
    width = std::max(width, wrap);
    if (width <= 0) {
        return nullptr;
    }
    // A boxed text is as wide as its box, so that centred and right-aligned lines sit where
    // the box says, as the wrapped texts of one face do.
    if (style.boxWidth > 0 && style.size > 0) {
        width = std::max(width, static_cast<int>(std::lround(
                                    style.boxWidth * static_cast<float>(pixelSize) / style.size)));
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) {
        return nullptr;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 0, 0, 0, 0));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (const Surface& line = lines[i]) {
            SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
            SDL_Rect at{static_cast<int>(
                            std::lround(static_cast<float>(width - line->w) * alignFactor(align))),
                        tops[i], line->w, line->h};
            SDL_BlitSurface(line.get(), nullptr, out, &at);
        }
    }
    return out;
}

SdlText::Lines SdlText::layout(const std::string& text, const TextStyle& style, float scale) {
    Lines out;
    gaps_ = false;
    const int pixelSize = std::max(1, toPixels(style.size, scale));
    TTF_Font* f = font(style.font, pixelSize);
    if (f == nullptr) {
        return out;
    }
    const int wrap = style.boxWidth > 0 ? std::max(1, toPixels(style.boxWidth, scale)) : 0;
    const Align align =
        style.align == Align::Left && readsRightToLeft(text) ? Align::Right : style.align;
    if (!text.empty()) {
        TTF_SetFontWrappedAlign(f, ttfAlign(align));
        const SDL_Color color{style.color.r, style.color.g, style.color.b, style.color.a};
        if (needsRuns(text, f)) {
            out.lines.reset(renderLines(text, f, style, pixelSize, wrap, align));
        } else {
            // A wrap length of 0 breaks only at "\n".
            out.lines.reset(
                TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), color, static_cast<Uint32>(wrap)));
        }
        if (out.lines == nullptr) {
            warn("cannot draw a text: " + std::string(TTF_GetError()));
        }
    }
    const int linesW = out.lines != nullptr ? out.lines->w : 0;
    const int linesH = out.lines != nullptr ? out.lines->h : TTF_FontLineSkip(f);
    out.boxW = wrap > 0 ? wrap : linesW;
    out.boxH = style.boxHeight > 0 ? std::max(1, toPixels(style.boxHeight, scale)) : linesH;
    out.offsetX =
        static_cast<int>(std::lround(static_cast<float>(out.boxW - linesW) * alignFactor(align)));
    out.gaps = gaps_;
    return out;
}

void SdlText::Lines::size(const TextStyle& style, float scale, float& width, float& height) const {
    // A boxed text covers its box exactly; the text is aligned inside it.
    width = style.boxWidth > 0 ? style.boxWidth : static_cast<float>(boxW) / scale;
    height = style.boxHeight > 0 ? style.boxHeight : static_cast<float>(boxH) / scale;
}

} // namespace tgp
