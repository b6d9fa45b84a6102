#pragma once
// A press-and-hold gate: a picture that acts only once a finger has stayed on it for the
// whole hold, so a child tapping around does not get through. While the finger is down
// the gate shows its pressed look; lifting or losing the touch before the end cancels
// the hold and leaves no trace.

#include "shell/Display.hpp"
#include "shell/Timers.hpp"

#include <cstdint>
#include <functional>
#include <memory>

namespace tgp {

// The hold of every grown-ups' door in the game.
inline constexpr std::uint32_t holdGateMs = 1500;

class HoldGate {
  public:
    // look makes the pressed look and puts it on screen; onHeld runs when the hold completes.
    HoldGate(Timers& timers, std::function<std::shared_ptr<DisplayObject>()> look,
             std::function<void()> onHeld);
    ~HoldGate();
    HoldGate(const HoldGate&) = delete;
    HoldGate& operator=(const HoldGate&) = delete;

    // The picture whose touches drive the gate.
    void attach(DisplayObject& target);
    // Also called on the screen's exit and removal: the look never outlives its screen.
    void removePressedLook();

  private:
    bool onTouch(DisplayObject& target, const TouchEvent& e);

    Timers& timers_;
    std::function<std::shared_ptr<DisplayObject>()> look_;
    std::function<void()> onHeld_;
    std::shared_ptr<DisplayObject> pressed_;
    Timer hold_;
};

} // namespace tgp
