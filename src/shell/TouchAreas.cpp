#include "shell/TouchAreas.hpp"

#include <algorithm>

namespace tgp {

namespace {

const ScrollArea* stripOf(const DisplayObject& object) {
    for (const Group* g = object.parent(); g != nullptr; g = g->parent()) {
        if (const auto* strip = dynamic_cast<const ScrollArea*>(g)) {
            return strip;
        }
    }
    return nullptr;
}

// How much to grow one side of [from, from + size) to reach side, kept within [0, limit):
// what cannot go below 0 goes above, and the other way round.
void grow(float from, float size, float side, float limit, float& before, float& after) {
    const float extra = std::max(0.0f, side - size);
    before = after = extra / 2;
    if (from - before < 0) {
        after += before - std::max(0.0f, from);
        before = std::max(0.0f, from);
    }
    if (from + size + after > limit) {
        const float over = from + size + after - limit;
        after -= over;
        before = std::min(before + over, std::max(0.0f, from));
    }
    after = std::max(0.0f, after);
}

Rect grown(const Rect& r, const TouchMargins& m) {
    return {r.x - m.left, r.y - m.top, r.w + m.left + m.right, r.h + m.top + m.bottom};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Cuts a's margins, and b's where b has them, at the middle of the gap between the two
// pictures, across the way they lie apart (the wider gap where both).
void share(const Rect& a, TouchMargins& ma, const Rect& b, TouchMargins* mb) {
    const float gapX = std::max(b.x - (a.x + a.w), a.x - (b.x + b.w));
    const float gapY = std::max(b.y - (a.y + a.h), a.y - (b.y + b.h));
    if (gapX < 0 && gapY < 0) {
        return; // the pictures themselves meet: nothing of the margins is the other's
    }
    if (gapX >= gapY) {
        const bool aLeft = a.x < b.x;
        const float half = gapX / 2;
        (aLeft ? ma.right : ma.left) = std::min(aLeft ? ma.right : ma.left, half);
        if (mb != nullptr) {
            (aLeft ? mb->left : mb->right) = std::min(aLeft ? mb->left : mb->right, half);
        }
    } else {
        const bool aAbove = a.y < b.y;
        const float half = gapY / 2;
        (aAbove ? ma.bottom : ma.top) = std::min(aAbove ? ma.bottom : ma.top, half);
        if (mb != nullptr) {
            (aAbove ? mb->top : mb->bottom) = std::min(aAbove ? mb->top : mb->bottom, half);
        }
    }
}

} // namespace

bool isControl(const DisplayObject& object) {
    if (const auto* button = dynamic_cast<const ImageButton*>(&object)) {
        return button->enabled();
    }
    if (dynamic_cast<const TextField*>(&object) != nullptr) {
        return true;
    }
    return dynamic_cast<const ScrollArea*>(&object) == nullptr && object.takesTouches();
}

void collectControls(const DisplayObject& root, std::vector<DisplayObject*>& out) {
    if (!root.visible() || root.alpha() <= 0) {
        return;
    }
    if (isControl(root)) {
        out.push_back(const_cast<DisplayObject*>(&root));
        return;
    }
    if (const auto* group = dynamic_cast<const Group*>(&root)) {
        for (const DisplayObjectPtr& child : group->children()) {
            collectControls(*child, out);
        }
    }
}

std::vector<DisplayObject*> controlsOf(Screen& screen) {
    std::vector<DisplayObject*> found;
    collectControls(screen.view(), found);
    collectControls(screen.nativeLayer(), found);
    return found;
}

void growTouchAreas(SceneManager& scenes, float width, float height) {
    for (Screen* screen : {scenes.currentScene(), scenes.currentOverlay()}) {
        if (screen != nullptr) {
            growTouchAreas(controlsOf(*screen), fingertipUnits, width, height);
        }
    }
}

void growTouchAreas(const std::vector<DisplayObject*>& controls, float side, float width,
                    float height) {
    std::vector<Rect> pictures;
    std::vector<TouchMargins> margins(controls.size());
    std::vector<Rect> strips;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Rect r = controls[i]->screenRect();
        pictures.push_back(r);
        if (const ScrollArea* strip = stripOf(*controls[i])) {
            // A strip's buttons move with it: they keep their pictures, and the strip's
            // window is a neighbour to the rest.
            const Rect window = strip->screenRect();
            if (std::find(strips.begin(), strips.end(), window) == strips.end()) {
                strips.push_back(window);
            }
            continue;
        }
        grow(r.x, r.w, side, width, margins[i].left, margins[i].right);
        grow(r.y, r.h, side, height, margins[i].top, margins[i].bottom);
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (overlap(grown(pictures[i], margins[i]), grown(pictures[j], margins[j]))) {
                share(pictures[i], margins[i], pictures[j], &margins[j]);
            }
        }
        if (stripOf(*controls[i]) == nullptr) {
            for (const Rect& window : strips) {
                if (overlap(grown(pictures[i], margins[i]), window)) {
                    share(pictures[i], margins[i], window, nullptr);
                }
            }
        }
        controls[i]->setTouchMargins(margins[i]);
    }
}

} // namespace tgp
