#pragma once
// The window's touches, mouse, wheel, keys and typing as the game's events, in content
// units, with the events a script or the page posts ahead of them.

#include "platform/Input.hpp"

#include <deque>

union SDL_Event;
struct SDL_KeyboardEvent;

namespace tgp {

class SdlAudio;
class SdlCanvas;
class SdlClock;
class SdlSystem;
class SdlWindow;

class SdlInput : public Input {
  public:
    // Touches land where the canvas shows the content area; alerts asked for are shown
    // before each wait, and on a virtual clock a wait with nothing to do passes at once.
    SdlInput(SdlWindow& window, SdlCanvas& canvas, SdlClock& clock, SdlSystem& system,
             SdlAudio& audio);

    bool waitEvent(Event& event, int timeoutMs) override;
    void startTextInput(const Rect& area) override;
    void stopTextInput() override;

    // Queues an event ahead of the window's own, as a script's touch or typing.
    void post(const Event& event) { pending_.push_back(event); }

  protected:
    // A rect of the content area in window points, as the window system places things.
    Rect contentToWindow(const Rect& area) const;

  private:
    void windowToContent(float wx, float wy, float& cx, float& cy) const;
    bool nextVirtualEvent(Event& event, int timeoutMs);
    bool translate(const SDL_Event& in, Event& out);
    bool translateKey(const SDL_KeyboardEvent& in, Event& out);

    SdlWindow& window_;
    SdlCanvas& canvas_;
    SdlClock& clock_;
    SdlSystem& system_;
    SdlAudio& audio_;
    std::deque<Event> pending_;
};

} // namespace tgp
