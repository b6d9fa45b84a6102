#pragma once
// Drawing, pictures and text, in content units. The shell fixes the content area once;
// the backend letterboxes it and maps content units to pixels.

#include "platform/drawing.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tgp {

// What endFrame put on the screen.
struct Presented {
    long pixels = 0;    // drawn and shown; 0 when nothing on show had changed
    bool whole = false; // the whole window was drawn
};

// A picture or a rendered text held by the backend. Size in pixels of the source.
class Image {
  public:
    Image() : serial_(++lastSerial_) {}
    virtual ~Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // The file it came from, or the text it shows; used by tests and diagnostics.
    virtual const std::string& source() const = 0;
    // Unique for the run: a new picture at a freed one's address is still another picture.
    std::uint64_t serial() const { return serial_; }

  private:
    inline static std::uint64_t lastSerial_ = 0;
    std::uint64_t serial_;
};
using ImagePtr = std::shared_ptr<Image>;

class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual void setContentSize(float width, float height) = 0;
    // Pixels per content unit, which picks the pictures' variants.
    virtual float pixelsPerContentUnit() const = 0;
    // The most pixels the window can grow to on its display (full screen), so that the
    // pictures chosen at start-up are sharp there too; 0 where the window is the screen.
    virtual void largestWindowPixels(int& width, int& height) const { width = height = 0; }
    // Exact path relative to the package folder; nullptr when the file is missing or
    // unreadable.
    virtual ImagePtr loadImage(const std::string& path) = 0;
    // Also gives the size measureText would, without laying the text out twice.
    virtual ImagePtr renderText(const std::string& text, const TextStyle& style, float& width,
                                float& height) = 0;
    ImagePtr renderText(const std::string& text, const TextStyle& style) {
        float width = 0, height = 0;
        return renderText(text, style, width, height);
    }
    // Size in content units that renderText's result covers.
    virtual void measureText(const std::string& text, const TextStyle& style, float& width,
                             float& height) = 0;
    virtual void beginFrame() = 0;
    virtual void drawImage(const Image& image, const Rect& dst, float alpha) = 0;
    virtual void fillRect(const Rect& dst, Color color) = 0;
    virtual void setClip(const std::optional<Rect>& clip) = 0;
    // Presents the frame. A backend that keeps the last frame's pixels draws and shows only
    // where what was drawn differs from it, and nothing when nothing differs.
    virtual Presented endFrame() = 0;
    // Where content units land in the window's pixels now.
    virtual PixelMap pixelMap() const = 0;
    // Frees the pixels of every picture loaded from a file that the latest presented
    // frame did not draw; such a picture loads again when it is next drawn. The shell
    // calls it once the screens on show have changed.
    virtual void releaseUndrawnPictures() = 0;
    virtual int refreshRateHz() const = 0;
};

} // namespace tgp
