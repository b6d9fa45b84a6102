#pragma once
// Events a test queues, in order. Waiting never sleeps: with nothing queued the wait is
// spent at once on the virtual clock.

#include "platform/Input.hpp"
#include "platform/drawing.hpp"
#include "platform/events.hpp"

#include <cstdint>
#include <deque>
#include <string>

namespace tgp {

class HeadlessClock;

class HeadlessInput : public Input {
  public:
    explicit HeadlessInput(HeadlessClock& clock) : clock_(clock) {}

    // When no event is queued it advances the virtual clock by the timeout and returns
    // false.
    bool waitEvent(Event& event, int timeoutMs) override;
    void startTextInput(const Rect& area) override;
    void stopTextInput() override;

    void push(const Event& event) { queue_.push_back(event); }
    void pushTouch(TouchPhase phase, float x, float y, std::int64_t id = 0);
    void pushText(const std::string& utf8);
    void pushKey(Event::Kind kind); // KeyBackspace, KeyReturn
    void pushKey(Key key) { push(keyEvent(key)); }
    void pushWheel(float x, float y, float dx, float dy) { push(wheelEvent(x, y, dx, dy)); }
    void answerAlert(int alertId, int buttonIndex, const std::string& action = "clicked");
    bool queueEmpty() const { return queue_.empty(); }

    bool textInputActive = false;
    Rect textInputArea;

  private:
    HeadlessClock& clock_;
    std::deque<Event> queue_;
};

} // namespace tgp
