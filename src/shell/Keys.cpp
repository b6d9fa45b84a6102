#include "shell/Keys.hpp"

#include "platform/events.hpp"
#include "shell/TouchAreas.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace tgp {

namespace {

// The ring: a light band on a dark one, so it shows on light and dark pictures alike.
constexpr float RING_GAP = 1;
constexpr float RING_LIGHT = 2.5f;
constexpr float RING_DARK = 1.5f;
constexpr Color LIGHT{255, 214, 0, 255};
constexpr Color DARK{24, 24, 64, 255};
// How far inside its strip's window an object in focus is brought.
constexpr float STRIP_MARGIN = 8;

bool shown(const DisplayObject& object) {
    if (object.stage() == nullptr) {
        return false;
    }
    for (const DisplayObject* o = &object; o != nullptr; o = o->parent()) {
        if (!o->visible()) {
            return false;
        }
    }
    return true;
}

ScrollArea* stripOf(const DisplayObject& object) {
    for (Group* g = object.parent(); g != nullptr; g = g->parent()) {
        if (auto* strip = dynamic_cast<ScrollArea*>(g)) {
            return strip;
        }
    }
    return nullptr;
}

Rect grown(const Rect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

void frame(Renderer& renderer, const Rect& r, float thickness, Color color) {
    renderer.fillRect({r.x, r.y, r.w, thickness}, color);
    renderer.fillRect({r.x, r.y + r.h - thickness, r.w, thickness}, color);
    renderer.fillRect({r.x, r.y + thickness, thickness, r.h - 2 * thickness}, color);
    renderer.fillRect({r.x + r.w - thickness, r.y + thickness, thickness, r.h - 2 * thickness},
                      color);
}

Color faded(Color c, float alpha) {
    c.a = static_cast<std::uint8_t>(static_cast<float>(c.a) * std::clamp(alpha, 0.0f, 1.0f));
    return c;
}

int answerIndex(Key key) {
    switch (key) {
    case Key::Digit1:
        return 0;
    case Key::Digit2:
        return 1;
    case Key::Digit3:
        return 2;
    case Key::Digit4:
        return 3;
    default:
        return -1;
    }
}

int arrowStep(Key key) {
    switch (key) {
    case Key::Left:
    case Key::Up:
        return -1;
    case Key::Right:
    case Key::Down:
        return 1;
    default:
        return 0;
    }
}

// Rows from the top, each from the left: an object whose middle lies above the bottom of
// the first one of a row belongs to that row.
void inReadingOrder(std::vector<DisplayObject*>& objects) {
    const auto middle = [](const DisplayObject* o) {
        const Rect r = o->screenRect();
        return r.y + r.h / 2;
    };
    std::stable_sort(
        objects.begin(), objects.end(),
        [&](const DisplayObject* a, const DisplayObject* b) { return middle(a) < middle(b); });
    for (auto row = objects.begin(); row != objects.end();) {
        const Rect first = (*row)->screenRect();
        const auto end = std::find_if(row, objects.end(), [&](const DisplayObject* o) {
            return middle(o) > first.y + first.h;
        });
        std::stable_sort(row, end, [](const DisplayObject* a, const DisplayObject* b) {
            return a->screenRect().x < b->screenRect().x;
        });
        row = end;
    }
}

// The part of a strip's window that is on show, in content units.
Rect shownWindow(const ScrollArea& strip, float contentWidth) {
    const Rect window = strip.screenRect();
    const float left = std::max(window.x, 0.0f);
    const float right = std::min(window.x + window.w, contentWidth);
    return {left, window.y, std::max(0.0f, right - left), window.h};
}

} // namespace

// Finds its object by name among the screen's objects, so it stays with the object through
// the strip's scrolling and its rebuilds on every visit. It never takes a touch.
class FocusRing final : public DisplayObject {
  public:
    explicit FocusRing(float contentWidth) : contentWidth_(contentWidth) {}
    void setTarget(DisplayObject& object) {
        target_ = object.name;
        object_ = object.weak_from_this();
        markDirty();
    }
    const std::string& target() const { return target_; }
    // The object itself while it lives (several may share a name), else the first of its
    // name.
    DisplayObject* object() const {
        const std::shared_ptr<DisplayObject> held = object_.lock();
        DisplayObject* o = held != nullptr && held->stage() == stage()
                               ? held.get()
                               : (parent_ != nullptr ? parent_->findByName(target_) : nullptr);
        return o != nullptr && shown(*o) ? o : nullptr;
    }

    void draw(Renderer& renderer, float, float, float alpha) const override {
        const DisplayObject* o = object();
        if (o == nullptr || !visible_ || alpha <= 0) {
            return;
        }
        // Cut at the strip's ends like the buttons, but not above or below them.
        const ScrollArea* strip = stripOf(*o);
        if (strip != nullptr) {
            const Rect window = shownWindow(*strip, contentWidth_);
            renderer.setClip(Rect{window.x, window.y - 1000, window.w, window.h + 2000});
        }
        const Rect r = o->screenRect();
        frame(renderer, grown(r, RING_GAP + RING_LIGHT + RING_DARK), RING_DARK, faded(DARK, alpha));
        frame(renderer, grown(r, RING_GAP + RING_LIGHT), RING_LIGHT, faded(LIGHT, alpha));
        if (strip != nullptr) {
            renderer.setClip(std::nullopt);
        }
    }
    bool hitTest(float, float) const override { return false; }

  private:
    float contentWidth_;
    std::string target_;
    std::weak_ptr<DisplayObject> object_;
};

const KeyTargets* KeyFocus::onTop(Screen*& screen) const {
    screen = topScreen();
    const std::optional<ScreenId> id =
        scenes_.currentOverlay() ? scenes_.currentOverlayId() : scenes_.currentSceneId();
    return screen != nullptr && id ? scenes_.keys(*id) : nullptr;
}

DisplayObject* KeyFocus::target(Key key) {
    if (key == Key::Next || key == Key::Previous) {
        if (Screen* top = topScreen()) {
            moveThroughControls(*top, key == Key::Next ? 1 : -1);
        }
        return nullptr;
    }
    if (key == Key::PageUp || key == Key::PageDown || key == Key::Home || key == Key::End) {
        return nullptr; // they only scroll a page
    }
    Screen* screen = nullptr;
    const KeyTargets* keys = onTop(screen);
    if (keys == nullptr) {
        return nullptr;
    }
    if (key == Key::Back) {
        return reachable(onShow(*screen, keys->back));
    }
    if (const int answer = answerIndex(key); answer >= 0) {
        const auto i = static_cast<std::size_t>(answer);
        return i < keys->answers.size() ? reachable(onShow(*screen, {keys->answers[i]})) : nullptr;
    }
    const int step = arrowStep(key);
    if (moveFocus(*screen, *keys, step)) {
        return nullptr;
    }
    return reachable(onShow(*screen, {step < 0 ? keys->previous : keys->next}));
}

bool KeyFocus::scroll(Key key) {
    Screen* screen = topScreen();
    return screen != nullptr &&
           (screen->nativeLayer().dispatchScrollKey(key) || screen->view().dispatchScrollKey(key));
}

bool KeyFocus::back() {
    Screen* screen = topScreen();
    return screen != nullptr && !scenes_.transitioning() && screen->wayBack();
}

DisplayObject* KeyFocus::returnTarget() {
    Screen* screen = topScreen();
    if (screen == nullptr) {
        return nullptr;
    }
    if (DisplayObject* inFocus = focused(*screen)) {
        return reachable(inFocus);
    }
    const KeyTargets* keys = onTop(screen);
    return keys != nullptr ? reachable(onShow(*screen, keys->main)) : nullptr;
}

DisplayObject* KeyFocus::onShow(Screen& screen, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        std::vector<DisplayObject*> found;
        screen.view().findAllByName(name, found);
        for (DisplayObject* o : found) {
            if (shown(*o)) {
                return o;
            }
        }
    }
    return nullptr;
}

bool KeyFocus::moveFocus(Screen& screen, const KeyTargets& keys, int step) {
    std::vector<DisplayObject*> row;
    for (const std::string& name : keys.row) {
        if (DisplayObject* o = onShow(screen, {name})) {
            row.push_back(o);
        }
    }
    if (row.empty()) {
        return false;
    }
    // The first press shows the ring on the first of the row.
    std::size_t at = 0;
    if (const std::shared_ptr<FocusRing> ring = rings_[screen.name()].lock();
        ring != nullptr && ring->parent() == &screen.view()) {
        const auto it = std::find_if(row.begin(), row.end(), [&](const DisplayObject* o) {
            return o->name == ring->target();
        });
        if (it != row.end()) {
            const long next = static_cast<long>(it - row.begin()) + step;
            at = static_cast<std::size_t>(std::clamp(next, 0L, static_cast<long>(row.size()) - 1));
        }
    }
    ringOf(screen).setTarget(*row[at]);
    reachable(row[at]);
    return true;
}

std::vector<DisplayObject*> KeyFocus::controls() {
    Screen* screen = topScreen();
    if (screen == nullptr) {
        return {};
    }
    std::vector<DisplayObject*> found = controlsOf(*screen);
    // Only what a finger could reach: on the content area, or in a strip that scrolls to it.
    std::erase_if(found, [&](const DisplayObject* o) {
        const Rect r = o->screenRect();
        const bool across = stripOf(*o) != nullptr || (r.x < contentWidth_ && r.x + r.w > 0);
        return o->stage() == nullptr || !across || r.y >= contentHeight_ || r.y + r.h <= 0;
    });
    inReadingOrder(found);
    return found;
}

Screen* KeyFocus::topScreen() const {
    // An overlay takes every key, as a modal one takes every touch.
    return scenes_.currentOverlay() != nullptr ? scenes_.currentOverlay() : scenes_.currentScene();
}

DisplayObject* KeyFocus::inFocus() {
    Screen* screen = topScreen();
    return screen != nullptr ? focused(*screen) : nullptr;
}

void KeyFocus::moveThroughControls(Screen& screen, int step) {
    const std::vector<DisplayObject*> all = controls();
    if (all.empty()) {
        return;
    }
    const auto count = static_cast<long>(all.size());
    long at = step > 0 ? 0 : count - 1;
    // From the name being typed, else from the ring.
    DisplayObject* typing = scenes_.stage().textInputTarget;
    if (DisplayObject* now = typing != nullptr ? typing : focused(screen)) {
        if (const auto it = std::find(all.begin(), all.end(), now); it != all.end()) {
            // Round and round, as Tab goes through a window's controls.
            at = ((it - all.begin()) + step + count) % count;
        }
    }
    DisplayObject* next = all[static_cast<std::size_t>(at)];
    ringOf(screen).setTarget(*next);
    reachable(next);
}

FocusRing& KeyFocus::ringOf(Screen& screen) {
    std::shared_ptr<FocusRing> ring = rings_[screen.name()].lock();
    if (ring == nullptr || ring->parent() != &screen.view()) {
        ring = std::make_shared<FocusRing>(contentWidth_);
        ring->name = "focus_ring";
        rings_[screen.name()] = ring;
        screen.view().insert(ring);
    }
    screen.view().toFront(ring.get());
    return *ring;
}

DisplayObject* KeyFocus::focused(Screen& screen) {
    const std::shared_ptr<FocusRing> ring = rings_[screen.name()].lock();
    if (ring == nullptr || ring->parent() != &screen.view()) {
        return nullptr;
    }
    screen.view().toFront(ring.get());
    return ring->object();
}

DisplayObject* KeyFocus::reachable(DisplayObject* object) {
    if (object != nullptr) {
        if (ScrollArea* strip = stripOf(*object)) {
            const Rect window = shownWindow(*strip, contentWidth_);
            strip->scrollIntoView(*object, window.x + STRIP_MARGIN,
                                  window.x + window.w - STRIP_MARGIN);
        }
    }
    return object;
}

} // namespace tgp
