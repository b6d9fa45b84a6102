#pragma once
// The one boundary between the game and the machine it runs on. Everything above
// platform/ talks to the device through this interface, in content units; only
// platform/sdl/ knows SDL. The headless backend implements it for tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tgp {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const {
        return px >= x && px < x + w && py >= y && py < y + h;
    }
    bool operator==(const Rect&) const = default;
};

// Whole window pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    bool operator==(const PixelRect&) const = default;
};

// Where the content area lies in the window: pixels per content unit, the offset of its
// top-left corner, and the window's size in pixels.
struct PixelMap {
    float scale = 1, offsetX = 0, offsetY = 0;
    int width = 0, height = 0;
    bool operator==(const PixelMap&) const = default;
    // The pixels a picture or rectangle placed at r covers. Truncated as SDL's software
    // renderer places them, so both renderers draw the same pixels.
    PixelRect place(const Rect& r) const {
        return {static_cast<int>(offsetX + r.x * scale), static_cast<int>(offsetY + r.y * scale),
                static_cast<int>(r.w * scale), static_cast<int>(r.h * scale)};
    }
};

// What endFrame put on the screen.
struct Presented {
    long pixels = 0;    // drawn and shown; 0 when nothing on show had changed
    bool whole = false; // the whole window was drawn
};

enum class Align { Left, Center, Right };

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

struct TextStyle {
    std::string font; // one of the game's five font names, e.g. "Futura-Medium"
    float size = 12;  // in content units
    Color color{0, 0, 0, 255};
    Align align = Align::Left;
    float boxWidth = 0;  // 0: one line, no wrapping; otherwise wrap at this width
    float boxHeight = 0; // 0: as tall as the text needs
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchEvent {
    std::int64_t id = 0; // stable for one finger (the mouse is id 0)
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0; // content units
};

// Keys the game answers to besides typing. Back is Escape and a phone's Back key.
enum class Key { Digit1, Digit2, Digit3, Digit4, Back, Left, Right, Up, Down };

struct Event {
    enum class Kind {
        Touch,
        TextInput, // text: UTF-8 typed into the focused text field
        KeyBackspace,
        KeyReturn,
        Key,         // key
        Wheel,       // wheelX, wheelY in content units at the pointer's place touch.x, touch.y
        AlertAnswer, // alertId, action ("clicked"), buttonIndex (1-based)
        Redraw,      // the window was exposed or resized
        Hidden,      // minimised, hidden, or the app sent to the background
        Shown,       // on show again after Hidden
        Quit,
    };
    Kind kind = Kind::Redraw;
    TouchEvent touch;
    Key key = Key::Back;
    // How far to scroll: positive towards the right and towards the end of a page.
    float wheelX = 0, wheelY = 0;
    std::string text;
    int alertId = 0;
    std::string action;
    int buttonIndex = 0;
};

inline Event keyEvent(Key key) {
    Event e;
    e.kind = Event::Kind::Key;
    e.key = key;
    return e;
}

inline Event wheelEvent(float x, float y, float dx, float dy) {
    Event e;
    e.kind = Event::Kind::Wheel;
    e.touch.x = x;
    e.touch.y = y;
    e.wheelX = dx;
    e.wheelY = dy;
    return e;
}

struct DeviceInfo {
    std::string model;     // e.g. "iPad", "iPhone10,3", "Desktop"
    int screenPixelsW = 0; // physical screen, as the device reports it
    int screenPixelsH = 0;
    std::string platformName;  // "iOS", "Android", "Linux", ...
    std::string localeCountry; // "GB", "US", ... or empty when unknown
};

class Platform {
  public:
    virtual ~Platform() = default;

    // ---- device and files
    virtual DeviceInfo device() const = 0;
    virtual void hideStatusBar() = 0;
    virtual std::string packageDir() const = 0; // read-only application assets
    virtual std::string documentsDir() const = 0;
    virtual std::string cachesDir() const = 0;
    virtual std::string tempDir() const = 0;

    // ---- clock and randomness
    virtual std::uint64_t nowMs() const = 0;      // monotonic milliseconds
    virtual std::int64_t unixSeconds() const = 0; // wall clock
    virtual int randomInt(int low, int high) = 0; // uniform, inclusive

    // ---- display. The shell fixes the content area once; the backend letterboxes it
    // and maps content units to pixels. Pixels per content unit picks image variants.
    virtual void setContentSize(float width, float height) = 0;
    virtual float pixelsPerContentUnit() const = 0;
    // The most pixels the window can grow to on its display (full screen), so that the
    // pictures chosen at start-up are sharp there too; 0 where the window is the screen.
    virtual void largestWindowPixels(int& width, int& height) const { width = height = 0; }
    // Exact path relative to packageDir(); nullptr when the file is missing or unreadable.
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

    // ---- input. Waits at most timeoutMs (-1: until an event) for the next event.
    virtual bool waitEvent(Event& event, int timeoutMs) = 0;
    virtual void startTextInput(const Rect& area) = 0; // raises the on-screen keyboard
    virtual void stopTextInput() = 0;

    // ---- audio. Channel 1 is the tune's; effects take any other free channel.
    virtual void playEffect(const std::string& path) = 0;
    virtual void playStream(const std::string& path, int channel) = 0; // loops forever
    virtual void stopChannel(int channel) = 0;
    virtual void setChannelVolume(int channel, float volume) = 0;
    virtual float channelVolume(int channel) const = 0;

    // ---- outside the game
    // Non-blocking; its answer comes later as an AlertAnswer event with the returned id.
    virtual int showAlert(const std::string& title, const std::string& message,
                          const std::vector<std::string>& buttons) = 0;
    virtual void openAddress(const std::string& address) = 0;
};

} // namespace tgp
