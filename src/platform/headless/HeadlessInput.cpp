#include "platform/headless/HeadlessInput.hpp"

#include "platform/events.hpp"
#include "platform/headless/HeadlessClock.hpp"

#include <utility>

namespace tgp {

bool HeadlessInput::waitEvent(Event& event, int timeoutMs) {
    if (!queue_.empty()) {
        event = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }
    if (timeoutMs > 0) {
        clock_.advance(static_cast<std::uint64_t>(timeoutMs));
    }
    return false;
}

void HeadlessInput::startTextInput(const Rect& area) {
    textInputActive = true;
    textInputArea = area;
}

void HeadlessInput::stopTextInput() {
    textInputActive = false;
}

void HeadlessInput::pushTouch(TouchPhase phase, float x, float y, std::int64_t id) {
    Event e;
    e.kind = Event::Kind::Touch;
    e.touch = {id, phase, x, y};
    push(e);
}

void HeadlessInput::pushText(const std::string& utf8) {
    Event e;
    e.kind = Event::Kind::TextInput;
    e.text = utf8;
    push(e);
}

void HeadlessInput::pushKey(Event::Kind kind) {
    Event e;
    e.kind = kind;
    push(e);
}

void HeadlessInput::answerAlert(int alertId, int buttonIndex, const std::string& action) {
    Event e;
    e.kind = Event::Kind::AlertAnswer;
    e.alertId = alertId;
    e.buttonIndex = buttonIndex;
    e.action = action;
    push(e);
}

} // namespace tgp
