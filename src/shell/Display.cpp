#include "shell/Display.hpp"

#include "platform/Clock.hpp"
#include "platform/Input.hpp"
#include "platform/bidi.hpp"
#include "platform/events.hpp"
#include "shell/fit.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tgp {

namespace {

// Where a group's children have their origin on the content area.
void childOrigin(const Group* group, float& ox, float& oy) {
    ox = 0;
    oy = 0;
    if (!group) {
        return;
    }
    ox = group->screenX();
    oy = group->screenY();
    if (const auto* strip = dynamic_cast<const ScrollArea*>(group)) {
        ox += strip->leftPadding - strip->scrollX();
    }
}

bool isEnd(const TouchEvent& e) {
    return e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled;
}

Rect offset(const Rect& r, float ox, float oy) {
    return {ox + r.x, oy + r.y, r.w, r.h};
}

} // namespace

// ---- DisplayObject

DisplayObject::~DisplayObject() = default;

void DisplayObject::setPosition(float x, float y) {
    if (x == x_ && y == y_) {
        return;
    }
    const bool shows = movesVisibly(x, y);
    x_ = x;
    y_ = y;
    // A slow movement asks for a frame only when it reaches another pixel.
    if (shows) {
        markDirty();
    } else if (Stage* s = stage()) {
        s->setUnseenChange();
    }
}

void DisplayObject::setX(float x) {
    setPosition(x, y_);
}

void DisplayObject::setSize(float w, float h) {
    if (w != w_ || h != h_) {
        w_ = w;
        h_ = h;
        markDirty();
    }
}

void DisplayObject::setRect(const Rect& r) {
    setPosition(r.x, r.y);
    setSize(r.w, r.h);
}

void DisplayObject::setAlpha(float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    if (a != alpha_) {
        alpha_ = a;
        markDirty();
    }
}

void DisplayObject::setVisible(bool v) {
    if (v != visible_) {
        visible_ = v;
        markDirty();
    }
}

Stage* DisplayObject::stage() const {
    const DisplayObject* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(root));
}

float DisplayObject::screenX() const {
    float ox = 0, oy = 0;
    childOrigin(parent_, ox, oy);
    return ox + x_;
}

float DisplayObject::screenY() const {
    float ox = 0, oy = 0;
    childOrigin(parent_, ox, oy);
    return oy + y_;
}

Rect DisplayObject::screenRect() const {
    float ox = 0, oy = 0;
    childOrigin(parent_, ox, oy);
    return offset(rect(), ox, oy);
}

bool DisplayObject::movesVisibly(float x, float y) const {
    const Stage* s = stage();
    if (!s || !s->pixelMap || dynamic_cast<const Group*>(this)) {
        return true;
    }
    float ox = 0, oy = 0;
    childOrigin(parent_, ox, oy);
    // Summed as drawing sums it, so both land on the same pixel.
    const PixelRect now = s->pixelMap->place(offset(rect(), ox, oy));
    const PixelRect then = s->pixelMap->place({ox + x, oy + y, w_, h_});
    return now.x != then.x || now.y != then.y;
}

void DisplayObject::removeSelf() {
    if (parent_) {
        parent_->remove(this);
    }
}

void DisplayObject::markDirty() {
    if (Stage* s = stage()) {
        s->setDirty();
    }
}

void DisplayObject::setTapHandler(std::function<void()> handler) {
    touchHandler_ = [this, handler = std::move(handler)](const TouchEvent& e) {
        switch (e.phase) {
        case TouchPhase::Began:
            tapArmed_ = true;
            if (Stage* s = stage()) {
                s->setFocus(e.id, this);
            }
            return true;
        case TouchPhase::Moved:
            return tapArmed_;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            const bool armed = std::exchange(tapArmed_, false);
            if (Stage* s = stage()) {
                s->releaseFocus(e.id);
            }
            if (armed && e.phase == TouchPhase::Ended && screenTouchRect().contains(e.x, e.y)) {
                handler();
            }
            return armed;
        }
        }
        return false;
    };
}

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
    if (!visible_) {
        return false;
    }
    float ox = 0, oy = 0;
    childOrigin(parent_, ox, oy);
    return hitTest(e.x - ox, e.y - oy) && onTouch(e);
}

void DisplayObject::draw(Renderer&, float, float, float) const {}

bool DisplayObject::hitTest(float px, float py) const {
    return visible_ && touchRect().contains(px, py);
}

Rect DisplayObject::touchRect() const {
    const TouchMargins& m = touchMargins_;
    return {x_ - m.left, y_ - m.top, w_ + m.left + m.right, h_ + m.top + m.bottom};
}

Rect DisplayObject::screenTouchRect() const {
    const Rect r = touchRect();
    return {r.x - x_ + screenX(), r.y - y_ + screenY(), r.w, r.h};
}

bool DisplayObject::dispatchWheel(float, float, float, float) {
    return false;
}

bool DisplayObject::dispatchScrollKey(Key) {
    return false;
}

bool DisplayObject::onTouch(const TouchEvent& e) {
    return touchHandler_ && touchHandler_(e);
}

// ---- Group

void Group::insert(const DisplayObjectPtr& child) {
    if (child->parent_) {
        child->parent_->remove(child.get());
    }
    child->parent_ = this;
    children_.push_back(child);
    markDirty();
}

void Group::remove(DisplayObject* child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    markDirty();
    const DisplayObjectPtr keep = *it; // released after the vector is consistent again
    keep->parent_ = nullptr;
    children_.erase(it);
}

void Group::clear() {
    for (const auto& c : children_) {
        c->parent_ = nullptr;
    }
    const auto gone = std::move(children_);
    children_.clear();
    markDirty();
}

void Group::toFront(DisplayObject* child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it != children_.end() && it + 1 != children_.end()) {
        std::rotate(it, it + 1, children_.end());
        markDirty();
    }
}

DisplayObject* Group::findByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name == name) {
            return c.get();
        }
        if (const auto* g = dynamic_cast<const Group*>(c.get())) {
            if (DisplayObject* found = g->findByName(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

void Group::findAllByName(const std::string& name, std::vector<DisplayObject*>& out) const {
    for (const auto& c : children_) {
        if (c->name == name) {
            out.push_back(c.get());
        }
        if (const auto* g = dynamic_cast<const Group*>(c.get())) {
            g->findAllByName(name, out);
        }
    }
}

bool Group::dispatchToChildren(const TouchEvent& e) {
    // A handler may remove any of them; the copy keeps them alive until we are done.
    const auto snapshot = children_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if ((*it)->dispatchTouch(e)) {
            return true;
        }
    }
    return false;
}

bool Group::dispatchTouch(const TouchEvent& e) {
    if (!visible_) {
        return false;
    }
    if (dispatchToChildren(e)) {
        return true;
    }
    if (touchHandler_ && DisplayObject::dispatchTouch(e)) {
        return true;
    }
    return blocksTouches;
}

bool Group::dispatchWheel(float x, float y, float dx, float dy) {
    if (!visible_) {
        return false;
    }
    const auto snapshot = children_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if ((*it)->dispatchWheel(x, y, dx, dy)) {
            return true;
        }
    }
    return blocksTouches;
}

bool Group::dispatchScrollKey(Key key) {
    if (!visible_) {
        return false;
    }
    const auto snapshot = children_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if ((*it)->dispatchScrollKey(key)) {
            return true;
        }
    }
    return false;
}

void Group::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (!visible_ || alpha_ <= 0) {
        return;
    }
    for (const auto& c : children_) {
        c->draw(renderer, originX + x_, originY + y_, alpha * alpha_);
    }
}

bool Group::hitTest(float px, float py) const {
    if (!visible_) {
        return false;
    }
    if (w_ > 0 && h_ > 0 && touchRect().contains(px, py)) {
        return true;
    }
    return std::any_of(children_.begin(), children_.end(),
                       [&](const auto& c) { return c->hitTest(px - x_, py - y_); });
}

// ---- Picture and RectShape

Picture::Picture(ImagePtr image, std::string path)
    : image_(std::move(image)), path_(std::move(path)) {
    if (image_) {
        w_ = static_cast<float>(image_->pixelWidth());
        h_ = static_cast<float>(image_->pixelHeight());
    }
}

void Picture::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (visible_ && image_) {
        renderer.drawImage(*image_, offset(rect(), originX, originY), alpha * alpha_);
    }
}

void RectShape::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (!visible_) {
        return;
    }
    Color c = color_;
    c.a = static_cast<std::uint8_t>(std::lround(c.a * alpha * alpha_));
    renderer.fillRect(offset(rect(), originX, originY), c);
}

// ---- Text

Text::Text(Renderer& renderer, std::string text, TextStyle style)
    : renderer_(renderer), text_(std::move(text)), style_(std::move(style)) {
    render();
}

void Text::setText(const std::string& text) {
    if (text != text_) {
        text_ = text;
        render();
    }
}

void Text::setColor(Color color) {
    if (!(color == style_.color)) {
        style_.color = color;
        render();
    }
}

void Text::fitInto(float width, float height) {
    fitW_ = width;
    fitH_ = height;
    if (rendered_ && !fitsWithin(w_, h_, fitW_, fitH_)) {
        render();
    }
}

void Text::render() {
    float w = 0, h = 0;
    rendered_ = text_.empty() ? nullptr : renderer_.renderText(text_, style_, w, h);
    shown_.clear();
    shownSize_ = 0;
    if (rendered_ && fitW_ > 0 && !fitsWithin(w, h, fitW_, fitH_)) {
        const FittedText fitted = fitText(renderer_, text_, style_, fitW_, fitH_);
        shown_ = fitted.text;
        shownSize_ = fitted.style.size;
        rendered_ = renderer_.renderText(fitted.text, fitted.style, w, h);
    }
    w_ = w;
    h_ = h;
    markDirty();
}

void Text::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (visible_ && rendered_) {
        renderer.drawImage(*rendered_, offset(rect(), originX, originY), alpha * alpha_);
    }
}

// ---- ImageButton

ImageButton::ImageButton(ImagePtr normal, std::string normalPath,
                         std::function<ImagePtr()> loadOver, std::string overPath)
    : normal_(std::move(normal)), loadOver_(std::move(loadOver)),
      normalPath_(std::move(normalPath)), overPath_(std::move(overPath)) {}

void ImageButton::setLabel(Renderer& renderer, const std::string& text, const TextStyle& style) {
    label_ = std::make_shared<Text>(renderer, text, style);
    markDirty();
}

void ImageButton::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (!visible_) {
        return;
    }
    const ImagePtr& shown = pressed_ && over_ ? over_ : normal_;
    const Rect dst = offset(rect(), originX, originY);
    if (shown) {
        renderer.drawImage(*shown, dst, alpha * alpha_);
    }
    if (label_) {
        label_->draw(renderer, dst.x + (w_ - label_->width()) / 2,
                     dst.y + (h_ - label_->height()) / 2, alpha * alpha_);
    }
}

bool ImageButton::onTouch(const TouchEvent& e) {
    // Keeps the button alive through handlers that rebuild its screen.
    const auto self = shared_from_this();
    if (onEvent) {
        onEvent(*this, e);
    }
    Stage* s = stage();
    const bool over = screenTouchRect().contains(e.x, e.y);
    auto setPressed = [this](bool p) {
        if (p != pressed_) {
            pressed_ = p;
            markDirty();
        }
    };
    switch (e.phase) {
    case TouchPhase::Began:
        if (!enabled_) {
            return true;
        }
        tracking_ = true;
        startX_ = e.x;
        startY_ = e.y;
        if (loadOver_) {
            over_ = std::exchange(loadOver_, nullptr)();
        }
        setPressed(true);
        if (s) {
            s->setFocus(e.id, this);
        }
        if (onPress) {
            onPress(*this);
        }
        return true;
    case TouchPhase::Moved:
        if (!tracking_) {
            return false;
        }
        if (scrollHandoff > 0 &&
            std::max(std::abs(e.x - startX_), std::abs(e.y - startY_)) > scrollHandoff) {
            for (Group* g = parent_; g; g = g->parent()) {
                if (auto* strip = dynamic_cast<ScrollArea*>(g)) {
                    tracking_ = false;
                    setPressed(false);
                    strip->takeOver(e);
                    return true;
                }
            }
        }
        setPressed(over);
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
        if (!tracking_) {
            return false;
        }
        tracking_ = false;
        setPressed(false);
        if (s) {
            s->releaseFocus(e.id);
        }
        if (e.phase == TouchPhase::Ended && over && enabled_ && onRelease) {
            onRelease(*this);
        }
        return true;
    }
    }
    return false;
}

// ---- ScrollArea

void ScrollArea::setScrollX(float x) {
    const float extent = leftPadding + contentWidth() + rightPadding;
    x = std::clamp(x, 0.0f, std::max(0.0f, extent - w_));
    if (x != scrollX_) {
        scrollX_ = x;
        markDirty();
    }
}

float ScrollArea::contentWidth() const {
    float right = 0;
    for (const auto& c : children_) {
        right = std::max(right, c->x() + c->width());
    }
    return right;
}

void ScrollArea::takeOver(const TouchEvent& e) {
    dragging_ = true;
    dragId_ = e.id;
    lastX_ = e.x;
    if (Stage* s = stage()) {
        s->setFocus(e.id, this);
    }
}

void ScrollArea::scrollIntoView(const DisplayObject& child, float left, float right) {
    const float childLeft = child.screenX();
    const float childRight = childLeft + child.width();
    if (childLeft < left || child.width() > right - left) {
        setScrollX(scrollX_ - (left - childLeft));
    } else if (childRight > right) {
        setScrollX(scrollX_ + (childRight - right));
    }
}

bool ScrollArea::dispatchWheel(float x, float y, float dx, float dy) {
    if (!visible_ || !screenRect().contains(x, y)) {
        return false;
    }
    if (Group::dispatchWheel(x, y, dx, dy)) {
        return true;
    }
    setScrollX(scrollX_ + (std::abs(dx) >= std::abs(dy) ? dx : dy));
    return true;
}

bool ScrollArea::dispatchTouch(const TouchEvent& e) {
    if (!DisplayObject::hitTest(e.x - (screenX() - x_), e.y - (screenY() - y_))) {
        return false; // clipped: nothing outside the window is touchable
    }
    return dispatchToChildren(e) || onTouch(e);
}

bool ScrollArea::onTouch(const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        takeOver(e);
        return true;
    }
    if (!dragging_ || e.id != dragId_) {
        return false;
    }
    if (e.phase == TouchPhase::Moved) {
        setScrollX(scrollX_ - (e.x - lastX_));
        lastX_ = e.x;
    } else {
        dragging_ = false;
        if (Stage* s = stage()) {
            s->releaseFocus(e.id);
        }
    }
    return true;
}

void ScrollArea::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (!visible_ || alpha_ <= 0) {
        return;
    }
    const Rect window = offset(rect(), originX, originY);
    renderer.setClip(window);
    for (const auto& c : children_) {
        c->draw(renderer, window.x + leftPadding - scrollX_, window.y, alpha * alpha_);
    }
    renderer.setClip(std::nullopt);
}

bool ScrollArea::hitTest(float px, float py) const {
    return DisplayObject::hitTest(px, py);
}

// ---- TextField

TextField::TextField(Renderer& renderer, Input& input, const Clock& clock, TextStyle style)
    : input_(input), clock_(clock), style_(std::move(style)) {
    TextStyle line = style_;
    line.boxWidth = 0;
    line.boxHeight = 0;
    shown_ = std::make_shared<Text>(renderer, "", line);
}

TextField::~TextField() {
    blur();
}

void TextField::setText(const std::string& text) {
    text_ = text;
    shown_->setText(text_);
    markDirty();
}

void TextField::focus() {
    Stage* s = stage();
    if (focused_ || !s) {
        return;
    }
    if (s->textInputTarget) {
        s->textInputTarget->blur();
    }
    focused_ = true;
    caretFrom_ = clock_.nowMs();
    inputStage_ = s;
    s->textInputTarget = this;
    input_.startTextInput(screenRect());
    input_.textInputShows(text_);
}

void TextField::blur() {
    if (!focused_) {
        return;
    }
    focused_ = false;
    input_.stopTextInput();
    if (inputStage_ && inputStage_->textInputTarget == this) {
        inputStage_->textInputTarget = nullptr;
        inputStage_->setDirty(); // the caret goes
    }
    inputStage_ = nullptr;
}

void TextField::edited() {
    if (onChange) {
        text_ = onChange(text_);
    }
    shown_->setText(text_);
    if (focused_) {
        input_.textInputShows(text_);
    }
    // A caret that vanished while a child types looks as if typing had stopped.
    caretFrom_ = clock_.nowMs();
    markDirty();
}

bool TextField::caretShown(std::uint64_t nowMs) const {
    return focused_ && nowMs >= caretFrom_ &&
           (nowMs - caretFrom_) % CARET_PERIOD_MS < CARET_PERIOD_MS / 2;
}

std::optional<std::uint64_t> TextField::nextCaretChange(std::uint64_t nowMs) const {
    if (!focused_) {
        return std::nullopt;
    }
    if (nowMs < caretFrom_) {
        return caretFrom_;
    }
    constexpr std::uint64_t half = CARET_PERIOD_MS / 2;
    return caretFrom_ + ((nowMs - caretFrom_) / half + 1) * half;
}

void TextField::handleTextInput(const std::string& utf8) {
    text_ += utf8;
    edited();
}

void TextField::handleBackspace() {
    if (text_.empty()) {
        return;
    }
    // Drop the whole last UTF-8 character, continuation bytes first.
    while (text_.size() > 1 && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80) {
        text_.pop_back();
    }
    text_.pop_back();
    edited();
}

void TextField::handleReturn() {
    blur();
}

bool TextField::onTouch(const TouchEvent& e) {
    if (e.phase == TouchPhase::Began) {
        focus();
    }
    return true;
}

void TextField::draw(Renderer& renderer, float originX, float originY, float alpha) const {
    if (!visible_) {
        return;
    }
    const Rect box = offset(rect(), originX, originY);
    float dx = 0;
    if (style_.align == Align::Center) {
        dx = (box.w - shown_->width()) / 2;
    } else if (style_.align == Align::Right) {
        dx = box.w - shown_->width();
    }
    const float textY = box.y + (box.h - shown_->height()) / 2;
    shown_->draw(renderer, box.x + dx, textY, alpha * alpha_);
    caretDrawn_ = caretShown(clock_.nowMs());
    if (caretDrawn_) {
        // As tall as the letters, a little after the last one: at the left of a name
        // that reads from the right.
        const float h = style_.size * 0.9f, w = std::max(1.0f, style_.size * 0.07f);
        const float x =
            readsRightToLeft(text_) ? box.x + dx - 2 * w : box.x + dx + shown_->width() + w;
        Color ink = style_.color;
        ink.a = static_cast<std::uint8_t>(static_cast<float>(ink.a) * alpha * alpha_);
        renderer.fillRect({x, textY + (shown_->height() - h) / 2, w, h}, ink);
    }
}

// ---- Stage

void Stage::setFocus(std::int64_t touchId, DisplayObject* object) {
    releaseFocus(touchId);
    focus_.emplace_back(touchId, object->weak_from_this());
}

void Stage::releaseFocus(std::int64_t touchId) {
    std::erase_if(focus_, [touchId](const auto& f) { return f.first == touchId; });
}

DisplayObject* Stage::focus(std::int64_t touchId) const {
    for (const auto& [id, holder] : focus_) {
        if (id == touchId) {
            return holder.lock().get();
        }
    }
    return nullptr;
}

void Stage::cancelTouches() {
    const auto held = std::exchange(focus_, {});
    for (const auto& [id, holder] : held) {
        if (const auto object = holder.lock(); object && object->stage() == this) {
            object->onTouch({id, TouchPhase::Cancelled, 0, 0});
        }
    }
}

bool Stage::deliver(const TouchEvent& e) {
    const auto it =
        std::find_if(focus_.begin(), focus_.end(), [&](const auto& f) { return f.first == e.id; });
    if (it == focus_.end() || e.phase == TouchPhase::Began) {
        // A new finger, or a stale hold whose end we never saw.
        releaseFocus(e.id);
        return dispatchTouch(e);
    }
    const auto holder = it->second.lock();
    bool taken = false;
    if (holder && holder->stage() == this) {
        taken = holder->onTouch(e);
    }
    if (isEnd(e)) {
        releaseFocus(e.id);
    }
    return taken;
}

} // namespace tgp
