#include "shell/HoldGate.hpp"

#include "platform/events.hpp"

namespace tgp {

HoldGate::HoldGate(Timers& timers, std::function<std::shared_ptr<DisplayObject>()> look,
                   std::function<void()> onHeld)
    : timers_(timers), look_(std::move(look)), onHeld_(std::move(onHeld)) {}

HoldGate::~HoldGate() {
    removePressedLook();
}

void HoldGate::attach(DisplayObject& target) {
    target.setTouchHandler([this, &target](const TouchEvent& e) { return onTouch(target, e); });
}

bool HoldGate::onTouch(DisplayObject& target, const TouchEvent& e) {
    Stage* stage = target.stage();
    switch (e.phase) {
    case TouchPhase::Began:
        if (!pressed_) {
            pressed_ = look_();
        }
        if (stage != nullptr) {
            // Later events of this touch come here, wherever the finger goes.
            stage->setFocus(e.id, &target);
        }
        hold_ = timers_.after(holdGateMs, [this] { onHeld_(); });
        return true;
    case TouchPhase::Moved:
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (stage != nullptr) {
            stage->releaseFocus(e.id);
        }
        hold_.cancel();
        removePressedLook();
        return true;
    }
    return true;
}

void HoldGate::removePressedLook() {
    if (pressed_) {
        pressed_->removeSelf();
        pressed_.reset();
    }
}

} // namespace tgp
