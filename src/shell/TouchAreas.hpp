#pragma once
// What a finger can press on a screen, and how much of the screen takes each press. Small
// buttons take touches beyond their picture, up to a child's fingertip where the layout
// leaves room: the pictures stay where the layout puts them, only the area that takes the
// touch grows, and two close controls share the room between them halfway.

#include "shell/Display.hpp"
#include "shell/Scene.hpp"

#include <vector>

namespace tgp {

// A fingertip, 9 mm, on the smallest screen the game is made for: a 6.1-inch phone of
// 20:9, whose 310 units of content height fill its 63.6 mm short side. Every larger screen
// gives the same units more millimetres.
inline constexpr float phoneShortSideMm = 6.1f * 25.4f * 9.0f / 21.9317f; // sqrt(20² + 9²)
inline constexpr float phoneContentHeight = 310;
inline constexpr float fingertipMm = 9;
inline constexpr float fingertipUnits = fingertipMm * phoneContentHeight / phoneShortSideMm;

// An enabled button, a text field, any other object that takes touches itself; a scroll
// area is none, the buttons in it are.
bool isControl(const DisplayObject& object);
// The controls under root that are on show, depth first in drawing order; a control's own
// parts (a button's label) are not controls of their own.
void collectControls(const DisplayObject& root, std::vector<DisplayObject*>& out);
// Those of a screen: its view's, then its native layer's (text fields).
std::vector<DisplayObject*> controlsOf(Screen& screen);

// Gives each control a touch area of at least side x side units where it can: grown evenly
// around its picture, pushed back inside the content area (width x height), and cut
// halfway between it and each neighbour (another control, or a strip's window) it would
// reach.
void growTouchAreas(const std::vector<DisplayObject*>& controls, float side, float width,
                    float height);
// The same for the controls of the scene and of the overlay on show, each on its own.
void growTouchAreas(SceneManager& scenes, float width, float height);

} // namespace tgp
