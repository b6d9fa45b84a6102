#pragma once
// The app's loop driven by a script: virtual time, touches and typing in content units,
// and what the stage shows. The backend only has to queue events and keep a clock that
// moves when the loop waits: the headless one for screen tests, the SDL one in its
// virtual-clock mode for reference screenshots.
//
// Touches are in content units. A touch during a change of scene is swallowed, as on a
// device, so settle() after a tap that changes screens.

#include "platform/drawing.hpp"
#include "platform/events.hpp"
#include "shell/App.hpp"
#include "shell/Display.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

class GameDriver {
  public:
    virtual ~GameDriver() = default;

    virtual App& app() = 0;
    Context& ctx() { return app().context(); }
    SceneManager& scenes() { return app().scenes(); }
    std::uint64_t now();

    // Runs the loop for ms of virtual time: every event, timer, transition and frame that
    // falls due fires in order.
    void advance(std::uint64_t ms);
    // Until no change of screen, queued request or animation is left (at most maxMs);
    // timers such as the race clock keep running meanwhile. False when it did not settle.
    bool settle(std::uint64_t maxMs = 10'000);

    // ---- touches, handled at once (the loop runs for the current moment)
    void press(float x, float y, std::int64_t id = 0);
    void move(float x, float y, std::int64_t id = 0);
    void release(float x, float y, std::int64_t id = 0);
    void tap(float x, float y);
    // Presses at the start, moves in steps, releases at the end.
    void drag(float x0, float y0, float x1, float y1, int steps = 10);
    // The rectangle of a layout entry, in content units.
    Rect keyRect(const std::string& folder, const std::string& key);
    // Taps the centre of a layout entry.
    void tapKey(const std::string& folder, const std::string& key);
    // The centre of an object on the stage, wherever its groups put it.
    void tapObject(const DisplayObject& object);
    void typeText(const std::string& utf8);
    // ---- keys and the wheel, handled at once like touches
    void pressKey(Key key);
    void pressReturn(KeyPhase phase = KeyPhase::Tap);
    // A wheel or touchpad scroll of dx, dy content units with the pointer at x, y.
    void wheel(float x, float y, float dx, float dy);

    // ---- what the game shows
    std::string scene() { return scenes().currentSceneName(); }
    std::string overlay() { return scenes().currentOverlayName(); }
    DisplayObject* find(const std::string& name);
    std::vector<DisplayObject*> findAll(const std::string& name);
    // Every text on the stage that is shown (visible, not transparent), in drawing order;
    // button labels and text field contents included.
    std::vector<std::string> texts();
    bool showsText(const std::string& text);

  protected:
    // Queues an event for the loop's next wait.
    virtual void post(const Event& event) = 0;

  private:
    void touch(TouchPhase phase, float x, float y, std::int64_t id);
};

} // namespace tgp
