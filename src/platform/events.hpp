#pragma once
// What the machine tells the game: touches, keys, typing, the wheel, alert answers, the
// window shown or hidden.

#include <cstdint>
#include <string>

namespace tgp {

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

} // namespace tgp
