#pragma once
// The keyboard on the screens on show. A key never acts by itself: it names an object by
// the screen's key table (the overlay's first, then the scene's) and the loop taps that
// object, so modal overlays, changes of scene, disabled buttons and sounds treat it as they
// treat a finger. The arrows only move a focus ring along the screen's row of buttons; Tab
// and Shift+Tab move it through every control on show, in reading order.

#include "shell/Scene.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tgp {

enum class Key;
class FocusRing;

class KeyFocus {
  public:
    // Only what lies within the content area's width is on show: a strip may run on
    // beneath the bands beside it.
    KeyFocus(SceneManager& scenes, float contentWidth, float contentHeight)
        : scenes_(scenes), contentWidth_(contentWidth), contentHeight_(contentHeight) {}

    // The object the key taps, brought into its strip's window; nullptr when it taps nothing.
    DisplayObject* target(Key key);
    // What Return taps: the button in focus, else the screen's main button.
    DisplayObject* returnTarget();
    // Up, Down and the page keys scroll a page on show on the screen on top, before they
    // move a ring; true when one did.
    bool scroll(Key key);
    // Back on a screen with no control for it: the screen's own way back, never during a
    // change of screen (a touch would be swallowed then too); true when it went.
    bool back();
    // Every control of the screen on top that a touch could reach, in reading order: rows
    // from the top, each from the left (a strip's buttons in its order).
    std::vector<DisplayObject*> controls();
    // What the ring is on, on the screen on top; nullptr when it shows none.
    DisplayObject* inFocus();

  private:
    // The overlay on show, else the scene.
    Screen* topScreen() const;
    // The key table of the screen on top, which it sets; nullptr when it has none.
    const KeyTargets* onTop(Screen*& screen) const;
    // The object of the first of names on show on the screen.
    static DisplayObject* onShow(Screen& screen, const std::vector<std::string>& names);
    // Moves the ring by step along the screen's row (0: shows it where it was); false when
    // the screen has no row on show.
    bool moveFocus(Screen& screen, const KeyTargets& keys, int step);
    // Moves the ring by step through the controls, from the first or last at the start.
    void moveThroughControls(Screen& screen, int step);
    // The ring of the screen, made and put on top of it the first time.
    FocusRing& ringOf(Screen& screen);
    DisplayObject* focused(Screen& screen);
    DisplayObject* reachable(DisplayObject* object);

    SceneManager& scenes_;
    float contentWidth_, contentHeight_;
    std::map<std::string, std::weak_ptr<FocusRing>> rings_; // by screen name
};

} // namespace tgp
