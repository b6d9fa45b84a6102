#include "platform/sdl/SdlText.hpp"

#include "platform/bidi.hpp"
#include "platform/warn.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace tgp {

namespace {

namespace fs = std::filesystem;

// Fonts named so in fonts/ stand behind every face, tried in the order of their names.
constexpr const char* kFallbackPrefix = "Fallback-";

int toPixels(float units, float scale) {
    return static_cast<int>(std::lround(units * scale));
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
                                   TTF_GlyphIsProvided32(primary, c.value) == 0);
    });
}

SDL_Surface* SdlText::renderRuns(const std::string& line, TTF_Font* primary, const TextStyle& style,
                                 int pixelSize) {
    struct Run {
        std::size_t from, to;
        TTF_Font* font;
        bool oneSize; // a face of one picture size, such as colour emoji
        int level;    // 0 reads left to right, 1 right to left, 2 left to right inside it
        const char* script;
        Surface picture = nullptr;
        SDL_Rect at{};
    };
    const auto points = decodeUtf8(line);
    const bool rtlLine = baseDirection(points) == Direction::RightToLeft;
    const Direction lineDirection = rtlLine ? Direction::RightToLeft : Direction::LeftToRight;
    std::vector<Run> runs;
    Direction previous = lineDirection;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i].value;
        TTF_Font* face = primary;
        bool oneSize = false;
        Direction d = directionOf(c);
        if (clingsToPrevious(c) && !runs.empty()) {
            face = runs.back().font;
            oneSize = runs.back().oneSize;
            d = previous;
        } else if (TTF_GlyphIsProvided32(primary, c) == 0) {
            for (const std::string& name : fallbackFaces()) {
                TTF_Font* f = font(name, pixelSize);
                if (f != nullptr && TTF_GlyphIsProvided32(f, c) != 0) {
                    face = f;
                    // SDL_ttf gives such a face at its one size whatever is asked.
                    TTF_Font* twice = font(name, pixelSize * 2);
                    oneSize = twice != nullptr && TTF_FontHeight(twice) == TTF_FontHeight(f);
                    break;
                }
            }
        }
        if (d == Direction::Neutral) {
            // Between letters of one direction it reads their way, else the line's.
            Direction next = Direction::Neutral;
            for (std::size_t k = i + 1; k < points.size() && next == Direction::Neutral; ++k) {
                next = directionOf(points[k].value);
            }
            d = next == previous ? previous : lineDirection;
        }
        previous = d;
        const int level = d == Direction::RightToLeft ? 1 : (rtlLine ? 2 : 0);
        if (!runs.empty() && runs.back().font == face && runs.back().level == level) {
            runs.back().to = points[i].to;
            if (std::string_view(runs.back().script) == "Latn") {
                runs.back().script = scriptOf(c);
            }
        } else {
            runs.push_back({points[i].from, points[i].to, face, oneSize, level, scriptOf(c)});
        }
    }
    // From reading order to drawing order: every stretch at a level or above turns
    // round, from the highest level down.
    for (int level = 2; level >= 1; --level) {
        for (auto it = runs.begin(); it != runs.end();) {
            if (it->level < level) {
                ++it;
                continue;
            }
            const auto end =
                std::find_if(it, runs.end(), [level](const Run& r) { return r.level < level; });
            std::reverse(it, end);
            it = end;
        }
    }

    const SDL_Color color{style.color.r, style.color.g, style.color.b, style.color.a};
    const int ascent = TTF_FontAscent(primary);
    int width = 0, top = 0, bottom = TTF_FontHeight(primary);
    for (Run& run : runs) {
        TTF_SetFontDirection(run.font, run.level == 1 ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(run.font, run.script);
        const std::string part = line.substr(run.from, run.to - run.from);
        run.picture.reset(TTF_RenderUTF8_Blended(run.font, part.c_str(), color));
        TTF_SetFontDirection(run.font, TTF_DIRECTION_LTR);
        TTF_SetFontScriptName(run.font, "Zzzz");
        if (!run.picture) {
            continue;
        }
        if (run.oneSize && run.picture->h > 0) {
            // As tall as the face's capitals and descenders, centred on the line.
            const double scale = 0.95 * TTF_FontHeight(primary) / run.picture->h;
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
        top = std::min(top, run.at.y);
        bottom = std::max(bottom, run.at.y + run.at.h);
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

// Lines break only at "\n" here: such texts are names and short labels, never boxes of
// prose to wrap.
SDL_Surface* SdlText::renderLines(const std::string& text, TTF_Font* primary,
                                  const TextStyle& style, int pixelSize) {
    std::vector<Surface> lines;
    std::vector<int> tops;
    int width = 0, height = 0;
    const int skip = TTF_FontLineSkip(primary);
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.emplace_back(renderRuns(text.substr(from, end - from), primary, style, pixelSize));
        const int h = lines.back() ? lines.back()->h : TTF_FontHeight(primary);
        tops.push_back(tops.empty() ? 0 : tops.back() + std::max(skip, h));
        width = std::max(width, lines.back() ? lines.back()->w : 0);
        height = tops.back() + h;
        from = end + 1;
    }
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
            SDL_Rect at{static_cast<int>(std::lround(static_cast<float>(width - line->w) *
                                                     alignFactor(style.align))),
                        tops[i], line->w, line->h};
            SDL_BlitSurface(line.get(), nullptr, out, &at);
        }
    }
    return out;
}

SdlText::Lines SdlText::layout(const std::string& text, const TextStyle& style, float scale) {
    Lines out;
    const int pixelSize = std::max(1, toPixels(style.size, scale));
    TTF_Font* f = font(style.font, pixelSize);
    if (f == nullptr) {
        return out;
    }
    const int wrap = style.boxWidth > 0 ? std::max(1, toPixels(style.boxWidth, scale)) : 0;
    if (!text.empty()) {
        TTF_SetFontWrappedAlign(f, ttfAlign(style.align));
        const SDL_Color color{style.color.r, style.color.g, style.color.b, style.color.a};
        if (needsRuns(text, f)) {
            out.lines.reset(renderLines(text, f, style, pixelSize));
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
    out.offsetX = static_cast<int>(
        std::lround(static_cast<float>(out.boxW - linesW) * alignFactor(style.align)));
    return out;
}

void SdlText::Lines::size(const TextStyle& style, float scale, float& width, float& height) const {
    // A boxed text covers its box exactly; the text is aligned inside it.
    width = style.boxWidth > 0 ? style.boxWidth : static_cast<float>(boxW) / scale;
    height = style.boxHeight > 0 ? style.boxHeight : static_cast<float>(boxH) / scale;
}

} // namespace tgp
