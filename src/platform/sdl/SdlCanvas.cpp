#include "platform/sdl/SdlCanvas.hpp"

#include "platform/Folders.hpp"
#include "platform/System.hpp"
#include "platform/files.hpp"
#include "platform/letterbox.hpp"
#include "platform/sdl/SdlImage.hpp"
#include "platform/sdl/SdlText.hpp"
#include "platform/sdl/SdlWindow.hpp"
#include "platform/sdl/SubBufferShow.hpp"
#include "platform/warn.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tgp {

namespace {

// Values outside 0 to 1 are clamped first; 0.5 gives 127.5, which rounds to 128.
std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255));
}

// The lines in a box of w x h pixels, as a texture to blend; null for an empty text. Lines
// laid out for another box (a text drawn again once its letters came) are made smaller to
// fit it, and centred.
SDL_Texture* textTexture(SDL_Renderer* renderer, const SdlText::Lines& lines, int w, int h) {
    if (lines.lines == nullptr || w <= 0 || h <= 0 || lines.boxW <= 0 || lines.boxH <= 0) {
        return nullptr;
    }
    SDL_Texture* texture = nullptr;
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (box != nullptr) {
        SDL_FillRect(box, nullptr, SDL_MapRGBA(box->format, 0, 0, 0, 0));
        // Copied as is, coverage included, onto the transparent box.
        SDL_SetSurfaceBlendMode(lines.lines.get(), SDL_BLENDMODE_NONE);
        const double scale = std::min(
            {1.0, static_cast<double>(w) / lines.boxW, static_cast<double>(h) / lines.boxH});
        if (scale == 1.0) {
            SDL_Rect at{lines.offsetX + (w - lines.boxW) / 2, (h - lines.boxH) / 2, lines.lines->w,
                        lines.lines->h};
            SDL_BlitSurface(lines.lines.get(), nullptr, box, &at);
        } else {
            const auto scaled = [scale](int n) {
                return std::max(1, static_cast<int>(std::lround(n * scale)));
            };
            SDL_Rect at{(w - scaled(lines.boxW)) / 2 + scaled(lines.offsetX),
                        (h - scaled(lines.boxH)) / 2, scaled(lines.lines->w),
                        scaled(lines.lines->h)};
            SDL_BlitScaled(lines.lines.get(), nullptr, box, &at);
        }
        texture = textureOf(renderer, box);
        SDL_FreeSurface(box);
    }
    if (texture != nullptr) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

} // namespace

SdlCanvas::SdlCanvas(const SdlOptions& options, SdlWindow& window, SdlText& text,
                     const Folders& folders, const System& system)
    : window_(window), text_(text), folders_(folders), system_(system),
      renderer_(window.renderer()), software_(window.softwareRenderer()),
      posedScreen_(options.screenW > 0), fixedRefresh_(options.virtualClock),
      subBuffer_(software_ ? nullptr : SubBufferShow::find(renderer_)) {}

// The window's renderer frees canvas_ with itself.
SdlCanvas::~SdlCanvas() = default;

// The map used for drawing is worked out in beginFrame, so a change made during a frame moves
// nothing until the next one.
void SdlCanvas::setContentSize(float width, float height) {
    contentW_ = width;
    contentH_ = height;
}

// The display's bounds are in window points and are scaled to pixels: 1920 points at a ratio of 2
// give 3840. Both stay 0 when there is no answer.
void SdlCanvas::largestWindowPixels(int& width, int& height) const {
    width = height = 0;
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(window_.window());
    if (posedScreen_ || display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
        return; // a posed screen is the whole screen
    }
    const float ratio = window_.pixelsPerWindowPoint();
    width = static_cast<int>(std::lround(static_cast<float>(bounds.w) * ratio));
    height = static_cast<int>(std::lround(static_cast<float>(bounds.h) * ratio));
}

float SdlCanvas::pixelsPerContentUnit() const {
    return deviceScale(system_.device(), contentW_, contentH_);
}

ImagePtr SdlCanvas::loadImage(const std::string& path) {
    // A missing file is expected (variants are probed), so it is not reported.
    std::string file = folders_.packageDir() + "/" + path;
    // A picture far larger than any screen needs is refused before it is decoded.
    int headerW = 0, headerH = 0;
    if (!pictureHeaderSize(file, headerW, headerH)) {
        return nullptr;
    }
    auto pixels = window_.pictureDecoder().decode(file);
    auto picture = std::make_shared<SdlPicture>(renderer_, std::move(pixels), headerW, headerH,
                                                path, std::move(file), window_.rendererAlive());
    pictures_.track(picture);
    return picture;
}

// Uses the same layout and scale as renderText, so that the measured size agrees with the image
// made later.
void SdlCanvas::measureText(const std::string& text, const TextStyle& style, float& width,
                            float& height) {
    const float scale = pixelsPerContentUnit();
    text_.layout(text, style, scale).size(style, scale, width, height);
}

ImagePtr SdlCanvas::renderText(const std::string& text, const TextStyle& style, float& width,
                               float& height) {
    const float scale = pixelsPerContentUnit();
    const SdlText::Lines lines = text_.layout(text, style, scale);
    lines.size(style, scale, width, height);
    auto image = std::make_shared<SdlImage>(textTexture(renderer_, lines, lines.boxW, lines.boxH),
                                            lines.boxW, lines.boxH, text, window_.rendererAlive());
    if (lines.gaps) {
        std::erase_if(withGaps_, [](const TextWithGaps& t) { return t.image.expired(); });
        withGaps_.push_back({image, text, style, scale});
    }
    return image;
}

void SdlCanvas::redrawTextsWithGaps() {
    std::vector<TextWithGaps> still;
    for (TextWithGaps& t : withGaps_) {
        const std::shared_ptr<SdlImage> image = t.image.lock();
        if (image == nullptr) {
            continue;
        }
        const SdlText::Lines lines = text_.layout(t.text, t.style, t.scale);
        // The screen placed the text by its first size, which stays.
        image->replace(textTexture(renderer_, lines, image->pixelWidth(), image->pixelHeight()));
        if (lines.gaps) {
            still.push_back(std::move(t));
        }
    }
    withGaps_ = std::move(still);
    redrawWhole();
}

PixelMap SdlCanvas::pixelMap() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return centredMap(w, h, contentW_, contentH_);
}

// The frame is recorded first and drawn at endFrame, where it is known what changed.
void SdlCanvas::beginFrame() {
    // The map and the clip are set afresh for each frame. setClip and the drawing calls work from
    // this map, so they belong after beginFrame.
    pictures_.beginFrame();
    frame_ = pixelMap();
    clip_ = {0, 0, frame_.width, frame_.height};
    drawing_.clear();
}

// With an offset of 100 and a scale of 2, x 10 lands at 120 and a width of 5 becomes 10.
Rect SdlCanvas::inWindow(const Rect& r) const {
    return {frame_.offsetX + r.x * frame_.scale, frame_.offsetY + r.y * frame_.scale,
            r.w * frame_.scale, r.h * frame_.scale};
}

// The pixels a drawing may touch, erring on the large side so that no changed pixel is missed.
// With GL a span from 10.3 to 20.6 gives 9 up to 22, a width of 13.
PixelRect SdlCanvas::covering(const Rect& content) const {
    if (software_) {
        return frame_.place(content);
    }
    // GL draws between pixels and filters a pixel beyond the edges.
    const Rect r = inWindow(content);
    const int x0 = static_cast<int>(std::floor(r.x)) - 1,
              y0 = static_cast<int>(std::floor(r.y)) - 1;
    return {x0, y0, static_cast<int>(std::ceil(r.x + r.w)) + 1 - x0,
            static_cast<int>(std::ceil(r.y + r.h)) + 1 - y0};
}

// The counterpart of covering, erring on the small side: the same span from 10.3 to 20.6 gives 11
// up to 20, a width of 9. A pixel wrongly counted as filled would leave out something that shows
// beneath.
PixelRect SdlCanvas::filling(const Rect& content) const {
    if (software_) {
        return frame_.place(content);
    }
    // GL sets the pixels whose centres lie inside: surely those wholly inside.
    const Rect r = inWindow(content);
    const int x0 = static_cast<int>(std::ceil(r.x)), y0 = static_cast<int>(std::ceil(r.y));
    return {x0, y0, static_cast<int>(std::floor(r.x + r.w)) - x0,
            static_cast<int>(std::floor(r.y + r.h)) - y0};
}

void SdlCanvas::record(DrawOp op) {
    if (!op.reach().empty()) {
        drawing_.push_back(op);
    }
}

void SdlCanvas::drawImage(const Image& image, const Rect& dst, float alpha) {
    const auto* own = dynamic_cast<const SdlImage*>(&image);
    const PixelRect at = covering(dst);
    // Out of sight, as a scrolled list's far items are: not worth making it a texture.
    if (own == nullptr || intersection(at, clip_).empty()) {
        return;
    }
    if (const auto* picture = dynamic_cast<const FilePicture*>(own);
        picture != nullptr && !pictures_.use(*picture)) {
        return;
    }
    const std::uint8_t a = toByte(alpha);
    if (own->texture() == nullptr || a == 0) {
        return;
    }
    // The value set beforehand stands if the query fails, so the picture is then not taken for
    // opaque.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(own->texture(), &blend);
    // The part that surely hides what lies beneath it: drawn at full alpha, without blending, and
    // cut to the clip. It is empty for anything see-through.
    const PixelRect solid =
        a == 255 && blend == SDL_BLENDMODE_NONE ? intersection(filling(dst), clip_) : PixelRect{};
    // The operation keeps a bare pointer to the image and is not drawn before endFrame, so the
    // image must live until then.
    record({image.serial(), {255, 255, 255, a}, at, inWindow(dst), clip_, own, solid});
}

void SdlCanvas::fillRect(const Rect& dst, Color color) {
    if (color.a == 0) {
        return;
    }
    PixelRect at = covering(dst);
    // As SDL fills it: never thinner than a pixel.
    at.w = std::max(at.w, 1);
    at.h = std::max(at.h, 1);
    // Image number 0 marks a plain fill, which replay tests for. The empty last field means that a
    // fill is never counted as hiding what is under it.
    record({0, color, at, inWindow(dst), clip_, nullptr, {}});
}

void SdlCanvas::setClip(const std::optional<Rect>& clip) {
    clip_ = clip ? clipPixels(frame_, *clip) : PixelRect{0, 0, frame_.width, frame_.height};
}

// `part` lies within the op's clip already (unhiddenParts keeps to it): the clip is
// applied there, once.
void SdlCanvas::replay(const DrawOp& op, const PixelRect& part) {
    const SDL_Rect c{part.x, part.y, part.w, part.h};
    SDL_RenderSetClipRect(renderer_, &c);
    const SDL_Rect to{op.dst.x, op.dst.y, op.dst.w, op.dst.h};
    // GL places between pixels; the software renderer would truncate to `to` anyway.
    const SDL_FRect exact{op.at.x, op.at.y, op.at.w, op.at.h};
    if (op.image == 0) {
        SDL_SetRenderDrawColor(renderer_, op.color.r, op.color.g, op.color.b, op.color.a);
        SDL_RenderFillRectF(renderer_, &exact);
        return;
    }
    const auto* image = static_cast<const SdlImage*>(op.source);
    // SDL scales a picture that crosses the window's edge whole and cuts it exactly.
    const bool inside = intersection(op.dst, {0, 0, frame_.width, frame_.height}) == op.dst;
    const PixelRect cut = inside ? intersection(op.clip, op.dst) : op.dst;
    SDL_Texture* texture = software_ ? image->scaledTo(renderer_, to.w, to.h,
                                                       {cut.x - to.x, cut.y - to.y, cut.w, cut.h})
                                     : image->texture();
    SDL_SetTextureAlphaMod(texture, op.color.a);
    // An opaque picture is copied without blending, which ignores the alpha: while it
    // fades it blends, as a picture with transparency does.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    const bool fading = blend == SDL_BLENDMODE_NONE && op.color.a < 255;
    if (fading) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    if (software_) {
        SDL_RenderCopy(renderer_, texture, nullptr, &to);
    } else {
        SDL_RenderCopyF(renderer_, texture, nullptr, &exact);
    }
    if (fading) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    }
}

// Redrawn in the region as a whole frame would draw it there: black beneath, since the
// bands beside the content area are black unless the game draws into them. Not where an
// opaque picture fills the region (the race's backdrop under its cars): there the black
// never shows, and GL would fill it at a picture's cost.
void SdlCanvas::redraw(const PixelRect& region) {
    const SDL_Rect r{region.x, region.y, region.w, region.h};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    const bool filled = std::any_of(drawing_.begin(), drawing_.end(), [&](const DrawOp& op) {
        return intersection(op.solid, region) == region;
    });
    if (region == PixelRect{0, 0, frame_.width, frame_.height}) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderClear(renderer_); // no shader for GL to make ready on the first frame
    } else if (!filled) {
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    for (std::size_t i = 0; i < drawing_.size(); ++i) {
        for (const PixelRect& part : unhiddenParts(drawing_, i, region)) {
            replay(drawing_[i], part);
        }
    }
}

// Elsewhere GL keeps the frame in a texture of the window's size: its back buffer is
// undefined after each swap, so only there does what is not drawn again stay as it was.
bool SdlCanvas::keepCanvas() {
    if (software_ || subBuffer_) {
        return false;
    }
    int w = 0, h = 0;
    // A texture of the right size still holds the last frame and is used again; after a resize it
    // is replaced.
    if (canvas_ != nullptr && SDL_QueryTexture(canvas_, nullptr, nullptr, &w, &h) == 0 &&
        w == frame_.width && h == frame_.height) {
        return true;
    }
    if (canvas_ != nullptr) {
        SDL_DestroyTexture(canvas_);
    }
    canvas_ = frame_.width > 0 && frame_.height > 0
                  ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      frame_.width, frame_.height)
                  : nullptr;
    if (canvas_ == nullptr) {
        return false; // every changed frame is drawn whole into the back buffer
    }
    SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(canvas_, SDL_ScaleModeNearest);
    // A new texture has undefined contents. endFrame calls this before it works out the damage, so
    // the flag already counts for the current frame.
    wholeNext_ = true;
    return true;
}

Presented SdlCanvas::endFrame() {
    const PixelRect window{0, 0, frame_.width, frame_.height};
    const bool canvas = keepCanvas();
    const bool keeps = software_ || subBuffer_ || canvas; // what is not drawn again stays
    Damage damage = damageBetween(shown_, drawing_, frame_.width, frame_.height);
    // Taken before whole is widened on the next line. When nothing changed and no redraw is
    // forced, there are no regions, nothing is presented and the old frame stays on show.
    const bool changed = damage.whole || !damage.regions.empty();
    // Everything is drawn again when that was asked for, when the content moved or was scaled
    // differently, or when something changed and the old pixels are not kept.
    damage.whole = wholeNext_ || !(frame_ == shownMap_) || (changed && !keeps) || damage.whole;
    if (damage.whole) {
        damage.regions = {window};
    }
    Presented out{0, damage.whole};
    if (canvas && !damage.regions.empty()) {
        // The regions are drawn into the canvas; present switches back to the window before
        // copying it there.
        SDL_SetRenderTarget(renderer_, canvas_);
    }
    for (const PixelRect& r : damage.regions) {
        redraw(r);
        out.pixels += r.area();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (out.pixels > 0) {
        present(damage, canvas);
        shownAFrame_ = true;
    }
    wholeNext_ = false;
    shownMap_ = frame_;
    // What was just recorded becomes the basis for the next comparison.
    shown_ = std::move(drawing_);
    drawing_.clear();
    return out;
}

void SdlCanvas::present(const Damage& damage, bool canvas) {
    if (subBuffer_) {
        subBuffer_->show(renderer_, damage.regions, frame_.height);
    } else if (canvas) {
        // The swap concerns the window's back buffer, so the canvas is copied there whole, however
        // small the damage was.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    } else if (damage.whole) {
        SDL_RenderPresent(renderer_);
    } else {
        // Just the software renderer comes this far: without a sub-buffer show or a canvas,
        // endFrame has made any GL damage whole.
        std::vector<SDL_Rect> rects;
        for (const PixelRect& r : damage.regions) {
            rects.push_back({r.x, r.y, r.w, r.h});
        }
        // SDL queues its drawing; the commands must have reached the surface before parts of it
        // are shown.
        SDL_RenderFlush(renderer_);
        if (SDL_UpdateWindowSurfaceRects(window_.window(), rects.data(),
                                         static_cast<int>(rects.size())) != 0) {
            SDL_RenderPresent(renderer_); // a backend without it shows the whole surface
        }
    }
}

// The next endFrame then draws and presents the full window even if the recorded operations are
// unchanged.
void SdlCanvas::redrawWhole() {
    wholeNext_ = true;
}

void SdlCanvas::releaseUndrawnPictures() {
    if (pictures_.releaseUndrawn() == 0) {
        return;
    }
#ifdef __GLIBC__
    // The heap keeps the pages a race's pictures left free (about 3 MB on home after the
    // first race) until it is told to give them back; once a screen change is cheap enough.
    malloc_trim(0);
#endif
}

bool SdlCanvas::saveFrame(const std::string& path) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        return false;
    }
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (frame == nullptr) {
        return false;
    }
    // With a canvas the frame is read from there, since the back buffer is undefined after a swap.
    // The target goes back to the window afterwards, whether or not the reading worked.
    if (canvas_ != nullptr) {
        SDL_SetRenderTarget(renderer_, canvas_);
    }
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                           frame->pixels, frame->pitch) == 0;
    if (canvas_ != nullptr) {
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    const bool saved = read && IMG_SavePNG(frame, path.c_str()) == 0;
    if (!saved) {
        warn("cannot save the frame to " + path + ": " + SDL_GetError());
    }
    SDL_FreeSurface(frame);
    return saved;
}

int SdlCanvas::refreshRateHz() const {
    if (fixedRefresh_) {
        return 60; // frames fall on the same virtual moments whatever the display
    }
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_.window());
    // SDL gives a rate of 0 when it does not know it; 60 is returned then, as when the display
    // cannot be found.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60;
}

} // namespace tgp
