#pragma once
// The plain values that cross the boundary to the machine: colours, rectangles, text
// styles, events and device facts. No interface lives here, so a screen that needs a
// colour or an event includes nothing of the device.

#include <cstdint>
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

// Keys the game answers to besides typing. Back is Escape and a phone's Back key; Next and
// Previous are Tab and Shift+Tab; the page keys scroll what shows a page.
enum class Key {
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Back,
    Left,
    Right,
    Up,
    Down,
    Next,
    Previous,
    PageUp,
    PageDown,
    Home,
    End,
};

// How a press of Return (or Space) comes: whole, or its going down and its coming up apart,
// so that a key held on a press-and-hold door holds it as a finger does.
enum class KeyPhase { Tap, Down, Up };

struct Event {
    enum class Kind {
        Touch,
        TextInput, // text: UTF-8 typed into the focused text field
        KeyBackspace,
        KeyReturn,   // keyPhase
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
    KeyPhase keyPhase = KeyPhase::Tap;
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
    std::string platformName;             // "iOS", "Android", "Linux", ...
    std::string localeCountry;            // "GB", "US", ... or empty when unknown
    std::vector<std::string> languages{}; // the reader's, most wanted first: "fr_FR", "en"
};

} // namespace tgp
