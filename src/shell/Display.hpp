#pragma once
// The retained 2D toolkit every screen is written in. Objects live in a tree of
// groups, are placed by their top-left corner in content units relative to their
// group, and are drawn by walking the tree. Any change marks the stage dirty, and
// the loop draws only then.

#include "platform/Renderer.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tgp {

class Clock;
struct TouchEvent;
enum class Key;
class Input;
class Group;
class Stage;
class Images;
class ScrollArea;

// How far beyond its rectangle an object takes touches, on each side.
struct TouchMargins {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TouchMargins&) const = default;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
  public:
    virtual ~DisplayObject();

    float x() const { return x_; }
    float y() const { return y_; }
    float width() const { return w_; }
    float height() const { return h_; }
    Rect rect() const { return {x_, y_, w_, h_}; }
    void setPosition(float x, float y);
    void setX(float x);
    void setSize(float w, float h);
    void setRect(const Rect& r);
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    bool visible() const { return visible_; }
    void setVisible(bool v);

    // A name for tests and traces (usually the layout key).
    std::string name;

    Group* parent() const { return parent_; }
    Stage* stage() const; // nullptr while not attached
    // Position of the top-left corner on the content area.
    float screenX() const;
    float screenY() const;
    Rect screenRect() const;
    // Whether a move to x, y would show: it reaches other pixels, or it may (off stage,
    // or a group, whose contents may land on other pixels than the group itself).
    bool movesVisibly(float x, float y) const;
    void removeSelf();
    void markDirty();

    // A plain touch listener. Return true to consume the event.
    using TouchHandler = std::function<bool(const TouchEvent&)>;
    void setTouchHandler(TouchHandler handler) { touchHandler_ = std::move(handler); }
    // A tap: a touch that began on the object and ended on it.
    void setTapHandler(std::function<void()> handler);
    bool takesTouches() const { return static_cast<bool>(touchHandler_); }
    // The area that takes its touches may be larger than its picture (shell/TouchAreas).
    void setTouchMargins(const TouchMargins& margins) { touchMargins_ = margins; }
    Rect touchRect() const;       // in the parent's units
    Rect screenTouchRect() const; // on the content area

    // Delivers a touch. Groups route it to their children first (topmost first).
    virtual bool dispatchTouch(const TouchEvent& e);
    // A wheel or touchpad scroll of dx, dy at x, y (content units), routed as a touch is;
    // true when something under the pointer scrolled or stops it going further.
    virtual bool dispatchWheel(float x, float y, float dx, float dy);
    // Up, Down and the page keys, offered to what is on show, topmost first; true when
    // something scrolled by it (or stands at its end).
    virtual bool dispatchScrollKey(Key key);
    virtual void draw(Renderer& renderer, float originX, float originY, float alpha) const;
    virtual bool hitTest(float px, float py) const; // px, py in the parent's units

  protected:
    virtual bool onTouch(const TouchEvent& e); // default: the touch handler
    friend class Group;
    friend class Stage; // hands focused touches straight to onTouch
    Group* parent_ = nullptr;
    float x_ = 0, y_ = 0, w_ = 0, h_ = 0;
    float alpha_ = 1;
    bool visible_ = true;
    TouchHandler touchHandler_;
    TouchMargins touchMargins_;
    bool tapArmed_ = false;
};
using DisplayObjectPtr = std::shared_ptr<DisplayObject>;

class Group : public DisplayObject {
  public:
    template <class T> std::shared_ptr<T> add(std::shared_ptr<T> child) {
        insert(child);
        return child;
    }
    void insert(const DisplayObjectPtr& child); // on top
    void remove(DisplayObject* child);
    void clear();
    void toFront(DisplayObject* child);
    const std::vector<DisplayObjectPtr>& children() const { return children_; }
    // Depth-first search by name; tests use it to find layout keys.
    DisplayObject* findByName(const std::string& name) const;
    void findAllByName(const std::string& name, std::vector<DisplayObject*>& out) const;

    bool dispatchTouch(const TouchEvent& e) override;
    bool dispatchWheel(float x, float y, float dx, float dy) override;
    bool dispatchScrollKey(Key key) override;
    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;
    bool hitTest(float px, float py) const override; // any child hit, or own rect if sized

    // A group that swallows every touch that reaches it (modal overlays).
    bool blocksTouches = false;

  protected:
    // Offers the touch to the children, topmost first; true when one took it.
    bool dispatchToChildren(const TouchEvent& e);
    std::vector<DisplayObjectPtr> children_;
};

class Picture final : public DisplayObject {
  public:
    Picture(ImagePtr image, std::string path);
    const std::string& path() const { return path_; }
    const ImagePtr& image() const { return image_; }
    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;

  private:
    ImagePtr image_;
    std::string path_;
};

class RectShape final : public DisplayObject {
  public:
    explicit RectShape(Color color) : color_(color) {}
    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;

  private:
    Color color_;
};

// A text, its top-left corner at its position. With a box width it wraps within it and
// is aligned inside it; "\n" breaks lines.
class Text final : public DisplayObject {
  public:
    Text(Renderer& renderer, std::string text, TextStyle style);
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const TextStyle& style() const { return style_; }
    void setColor(Color color);
    // From now on the text is set smaller or broken into lines where it would overflow a
    // box of this size (shell/fit.hpp); 0 x 0: drawn as it comes.
    void fitInto(float width, float height);
    // As drawn: the size and line breaks fitting gave it.
    const std::string& shownText() const { return shown_.empty() ? text_ : shown_; }
    float shownSize() const { return shownSize_ > 0 ? shownSize_ : style_.size; }
    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;

  private:
    void render();
    Renderer& renderer_;
    std::string text_, shown_;
    TextStyle style_;
    float fitW_ = 0, fitH_ = 0, shownSize_ = 0;
    ImagePtr rendered_;
};

// A pressable picture: shows its over picture while held and acts when the touch is
// released over it. Takes the touch's focus when pressed.
class ImageButton final : public DisplayObject {
  public:
    // loadOver runs at the first press: most buttons are never pressed on a screen, and
    // decoding their over pictures would slow every screen's first frame.
    ImageButton(ImagePtr normal, std::string normalPath, std::function<ImagePtr()> loadOver,
                std::string overPath);
    int id = 0;
    std::string stringId;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    bool pressed() const { return pressed_; }
    // An optional label drawn centred over the button; set it again to change it.
    void setLabel(Renderer& renderer, const std::string& text, const TextStyle& style);
    Text* label() const { return label_.get(); }
    const std::string& normalPath() const { return normalPath_; }
    const std::string& overPath() const { return overPath_; }

    std::function<void(ImageButton&)> onRelease;
    std::function<void(ImageButton&)> onPress;
    // Sees every touch event the button receives, before the button acts on it.
    std::function<void(ImageButton&, const TouchEvent&)> onEvent;
    // Inside a scroll area: moving farther than this from where the touch began hands
    // the touch to the scroll area and the button does not act. 0 keeps the touch.
    float scrollHandoff = 0;

    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;

  protected:
    bool onTouch(const TouchEvent& e) override;

  private:
    ImagePtr normal_, over_;
    std::function<ImagePtr()> loadOver_;
    std::string normalPath_, overPath_;
    std::shared_ptr<Text> label_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool tracking_ = false;
    float startX_ = 0, startY_ = 0;
};

// A horizontal strip that scrolls by drag. Children are laid out in its own units;
// the visible window is its rect, and content is shifted by -scrollX().
class ScrollArea final : public Group {
  public:
    float scrollX() const { return scrollX_; }
    void setScrollX(float x); // clamped to the scrollable extent
    float leftPadding = 0;
    float rightPadding = 0;
    // Takes over a touch from a child: later events of that touch scroll the strip.
    void takeOver(const TouchEvent& e);
    // Scrolls as little as brings the child wholly between left and right (content units
    // on the screen), or its left edge to left when it is wider.
    void scrollIntoView(const DisplayObject& child, float left, float right);

    bool dispatchTouch(const TouchEvent& e) override;
    // A vertical wheel scrolls the strip sideways too.
    bool dispatchWheel(float x, float y, float dx, float dy) override;
    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;
    bool hitTest(float px, float py) const override;
    float contentWidth() const;

  protected:
    bool onTouch(const TouchEvent& e) override; // a drag on the strip itself

  private:
    float scrollX_ = 0;
    bool dragging_ = false;
    std::int64_t dragId_ = -1;
    float lastX_ = 0;
};

// A single-line text field on the native layer: drawn above every other object,
// fed by the renderer's text input. Return only dismisses the keyboard.
class TextField final : public DisplayObject {
  public:
    TextField(Renderer& renderer, Input& input, const Clock& clock, TextStyle style);
    ~TextField() override;
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    // Called after every edit; may rewrite the text (for example to cut it).
    std::function<std::string(const std::string&)> onChange;
    void focus(); // starts text input
    void blur();  // stops it
    bool focused() const { return focused_; }
    void handleTextInput(const std::string& utf8);
    void handleBackspace();
    void handleReturn();
    // While focused a caret blinks after the text, shown for the first half of each
    // period from the moment of focus or the latest edit.
    static constexpr std::uint64_t CARET_PERIOD_MS = 1060;
    bool caretShown(std::uint64_t nowMs) const;
    // When the caret next appears or goes; nothing while the field is not focused.
    std::optional<std::uint64_t> nextCaretChange(std::uint64_t nowMs) const;
    // Whether the caret on screen is not the one due at nowMs.
    bool caretStale(std::uint64_t nowMs) const { return caretShown(nowMs) != caretDrawn_; }

    void draw(Renderer& renderer, float originX, float originY, float alpha) const override;

  protected:
    bool onTouch(const TouchEvent& e) override;

  private:
    void edited();
    Input& input_;
    const Clock& clock_;
    TextStyle style_;
    std::string text_;
    std::shared_ptr<Text> shown_;
    bool focused_ = false;
    std::uint64_t caretFrom_ = 0;
    mutable bool caretDrawn_ = false;
    Stage* inputStage_ = nullptr; // the stage whose text input this field holds
};

// The root of everything drawn. Owns touch focus and the dirty flag.
class Stage final : public Group {
  public:
    bool dirty() const { return dirty_; }
    void setDirty() { dirty_ = true; }
    // Something moved by less than a pixel: no new picture, but the frame it falls in.
    bool unseenChange() const { return unseen_; }
    void setUnseenChange() { unseen_ = true; }
    void clearDirty() {
        dirty_ = false;
        unseen_ = false;
    }
    // Later events of the touch go to this object, wherever the finger is.
    void setFocus(std::int64_t touchId, DisplayObject* object);
    void releaseFocus(std::int64_t touchId);
    DisplayObject* focus(std::int64_t touchId) const;
    // Ends every held touch as cancelled, so nothing acts on a release the screen no
    // longer expects (a modal overlay came up, or the scene is changing).
    void cancelTouches();
    // Routes a touch: to its focus holder when it has one, else down the tree.
    bool deliver(const TouchEvent& e);
    bool deliverWheel(float x, float y, float dx, float dy) { return dispatchWheel(x, y, dx, dy); }
    // The focused text field, which receives text input events.
    TextField* textInputTarget = nullptr;
    // Where the last frame was drawn in the window, so movements know when they show.
    std::optional<PixelMap> pixelMap;

  private:
    bool dirty_ = true;
    bool unseen_ = false;
    std::vector<std::pair<std::int64_t, std::weak_ptr<DisplayObject>>> focus_;
};

} // namespace tgp
