#pragma once
// Touches, keys and typing, and the window's comings and goings, as events.

#include <string>

namespace tgp {

struct Event;
struct Rect;

class Input {
  public:
    virtual ~Input() = default;
    // Waits at most timeoutMs (-1: until an event) for the next event.
    virtual bool waitEvent(Event& event, int timeoutMs) = 0;
    virtual void startTextInput(const Rect& area) = 0; // raises the on-screen keyboard
    virtual void stopTextInput() = 0;
    // What the focused field holds after each change, for an on-screen keyboard that edits
    // whole words and so must see them.
    virtual void textInputShows(const std::string& /*utf8*/) {}
};

} // namespace tgp
