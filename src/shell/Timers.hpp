#pragma once
// Timers, delayed calls and animations on the app's clock. A Timer is a move-only
// handle: destroying it cancels the timer, so a screen that goes away takes its
// pending calls with it and a fired callback never finds its owner gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace tgp {

class Timers;

class Timer {
  public:
    Timer() = default;
    Timer(Timer&&) noexcept;
    Timer& operator=(Timer&&) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void cancel();
    void pause(); // keeps the time remaining to the next firing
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
    // A frame-driven call for ms milliseconds after delayMs: step(t) with t rising from 0
    // to exactly 1 on the last call. Used by tweens (shell/Tween.hpp). Where shows(t)
    // tells whether a step to t would change what is seen, the loop is woken only for the
    // frames that would; the frames skipped are stepped as soon as anything runs, so what
    // is read or drawn then is what a step at every frame would have left.
    [[nodiscard]] Timer animate(std::uint32_t ms, std::uint32_t delayMs,
                                std::function<void(float t)> step,
                                std::function<bool(float t)> shows = {});

    // Runs every timer due at now(), in deadline order, including ones that become due
    // while running. Returns true when anything ran.
    bool runDue();
    // Steps the animations whose frames up to now were skipped, and nothing else: before
    // an input that may read where they are.
    void catchUp();
    // When the loop must wake next: the earliest deadline, or the next frame a tween
    // shows. Nothing when no timer is pending.
    std::optional<std::uint64_t> nextDeadline() const;
    bool animating() const; // an animation is running now

  private:
    struct Impl;
    void step(Timer::State& s, std::uint64_t t);
    std::unique_ptr<Impl> impl_;
};

} // namespace tgp
