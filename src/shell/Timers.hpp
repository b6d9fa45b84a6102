#pragma once
// Timers, delayed calls and tweens on the app's clock. A Timer is a move-only
// handle: destroying it cancels the timer, so a screen that goes away takes its
// pending calls with it and a fired callback never finds its owner gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tgp {

class DisplayObject;
class Timers;

enum class Easing { Linear, OutElastic };

// Penner's elastic ease-out over t in [0, 1]; exactly 0 at 0 and 1 at 1.
float ease(Easing easing, float t);

class Timer {
  public:
    Timer() = default;
    Timer(Timer&&) noexcept;
    Timer& operator=(Timer&&) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void cancel();
    void pause();  // keeps the time remaining to the next firing
    void resume();
    bool pending() const; // will still fire (possibly after a resume)
    bool paused() const;
    // Lets the timer run on after this handle is gone (for calls that must not be
    // cancelled with their screen, such as the rating prompt's alert).
    void detach();

  private:
    friend class Timers;
    struct State;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

class Timers {
  public:
    using Clock = std::function<std::uint64_t()>;
    explicit Timers(Clock clock);
    ~Timers();

    std::uint64_t now() const;
    // One call after ms milliseconds.
    [[nodiscard]] Timer after(std::uint32_t ms, std::function<void()> fn);
    // A call every ms milliseconds until cancelled.
    [[nodiscard]] Timer every(std::uint32_t ms, std::function<void()> fn);
    // Moves the object's x from where it is at the start to toX over ms, after delayMs.
    // Does nothing once the object is gone.
    [[nodiscard]] Timer tweenX(const std::shared_ptr<DisplayObject>& object, float toX,
                               std::uint32_t ms, std::uint32_t delayMs, Easing easing);
    [[nodiscard]] Timer tweenAlpha(const std::shared_ptr<DisplayObject>& object, float toAlpha,
                                   std::uint32_t ms, std::uint32_t delayMs, Easing easing);

    // Runs every timer due at now(), in deadline order, including ones that become due
    // while running. Returns true when anything ran.
    bool runDue();
    // When the loop must wake next: the earliest deadline, or the next frame while a
    // tween is moving. Nothing when no timer is pending.
    std::optional<std::uint64_t> nextDeadline() const;
    bool animating() const; // a tween is moving now

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tgp
