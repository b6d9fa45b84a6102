#include "shell/Timers.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace tgp {

namespace {
// Animations step once per frame; the loop draws at most at 60 Hz.
constexpr std::uint64_t FRAME_MS = 16;
} // namespace

struct Timer::State {
    struct Queue;
    enum class Kind { Once, Every, Animate };
    Kind kind = Kind::Once;
    Queue* owner = nullptr; // nullptr once cancelled, finished or orphaned
    std::uint64_t deadline = 0;
    std::uint64_t seq = 0; // ties fire in the order they were scheduled
    std::uint32_t interval = 0;
    std::function<void()> fn;
    // Animations: the first step is due at start, the last (t = 1) at start + length.
    std::uint64_t start = 0;
    std::uint32_t length = 0;
    std::function<void(float)> step;
    std::function<bool(float)> shows;
    std::optional<std::uint64_t> stepped; // the frame of the latest step
    bool paused = false;
    std::uint64_t remaining = 0; // deadline - now when paused
    std::uint64_t pausedAt = 0;
};

struct Timer::State::Queue {
    Timers::Clock clock;
    std::vector<std::shared_ptr<Timer::State>> active;
    std::uint64_t nextSeq = 0;

    std::shared_ptr<Timer::State> add(std::shared_ptr<Timer::State> s) {
        s->owner = this;
        s->seq = nextSeq++;
        active.push_back(s);
        return s;
    }

    void drop(Timer::State* s) {
        s->owner = nullptr;
        std::erase_if(active, [s](const auto& p) { return p.get() == s; });
    }

    // When the timer falls due: for an animation whose frames before its deadline were
    // skipped as showing nothing new, at the latest of them that has come; else at its
    // deadline.
    static std::optional<std::uint64_t> dueAt(const Timer::State& s, std::uint64_t now) {
        if (s.paused) {
            return std::nullopt;
        }
        if (s.kind == Timer::State::Kind::Animate && s.stepped && s.deadline > 0) {
            const std::uint64_t limit = std::min(now, s.deadline - 1);
            if (*s.stepped + FRAME_MS <= limit) {
                return *s.stepped + (limit - *s.stepped) / FRAME_MS * FRAME_MS;
            }
        }
        if (s.deadline <= now) {
            return s.deadline;
        }
        return std::nullopt;
    }

    struct Due {
        std::shared_ptr<Timer::State> timer;
        std::uint64_t at = 0;
    };

    // The earliest unpaused timer due at `now`, skipping animations that already stepped
    // in this round so a frame-driven step runs once per runDue; only animations behind
    // when `skippedOnly`.
    std::optional<Due> earliestDue(std::uint64_t now, std::uint64_t round,
                                   bool skippedOnly = false) const {
        std::optional<Due> best;
        for (const auto& s : active) {
            const auto at = dueAt(*s, now);
            if (!at || (skippedOnly && *at == s->deadline)) {
                continue;
            }
            if (s->kind == Timer::State::Kind::Animate && s->seq >= round) {
                continue;
            }
            if (!best || *at < best->at || (*at == best->at && s->seq < best->timer->seq)) {
                best = Due{s, *at};
            }
        }
        return best;
    }
};

struct Timers::Impl : Timer::State::Queue {};

Timer::Timer(Timer&& other) noexcept : state_(std::move(other.state_)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

Timer::~Timer() {
    cancel();
}

void Timer::cancel() {
    if (state_ && state_->owner) {
        state_->owner->drop(state_.get());
    }
    state_.reset();
}

void Timer::pause() {
    if (!state_ || !state_->owner || state_->paused) {
        return;
    }
    const std::uint64_t now = state_->owner->clock();
    state_->paused = true;
    state_->pausedAt = now;
    state_->remaining = state_->deadline > now ? state_->deadline - now : 0;
}

void Timer::resume() {
    if (!state_ || !state_->owner || !state_->paused) {
        return;
    }
    const std::uint64_t now = state_->owner->clock();
    state_->paused = false;
    state_->deadline = now + state_->remaining;
    state_->start += now - state_->pausedAt;
    if (state_->stepped) {
        *state_->stepped += now - state_->pausedAt;
    }
}

bool Timer::pending() const {
    return state_ && state_->owner;
}

bool Timer::paused() const {
    return pending() && state_->paused;
}

void Timer::detach() {
    state_.reset();
}

Timers::Timers(Clock clock) : impl_(std::make_unique<Impl>()) {
    impl_->clock = std::move(clock);
}

Timers::~Timers() {
    // Handles may outlive the timers; they must find nothing to cancel.
    for (const auto& s : impl_->active) {
        s->owner = nullptr;
    }
}

std::uint64_t Timers::now() const {
    return impl_->clock();
}

Timer Timers::after(std::uint32_t ms, std::function<void()> fn) {
    auto s = std::make_shared<Timer::State>();
    s->kind = Timer::State::Kind::Once;
    s->deadline = now() + ms;
    s->fn = std::move(fn);
    return Timer(impl_->add(std::move(s)));
}

Timer Timers::every(std::uint32_t ms, std::function<void()> fn) {
    auto s = std::make_shared<Timer::State>();
    s->kind = Timer::State::Kind::Every;
    s->interval = std::max<std::uint32_t>(ms, 1); // a 0 ms repeat would never let the loop go
    s->deadline = now() + s->interval;
    s->fn = std::move(fn);
    return Timer(impl_->add(std::move(s)));
}

Timer Timers::animate(std::uint32_t ms, std::uint32_t delayMs, std::function<void(float t)> step,
                      std::function<bool(float t)> shows) {
    auto s = std::make_shared<Timer::State>();
    s->kind = Timer::State::Kind::Animate;
    s->start = now() + delayMs;
    s->deadline = s->start;
    s->length = ms;
    s->step = std::move(step);
    s->shows = std::move(shows);
    return Timer(impl_->add(std::move(s)));
}

bool Timers::runDue() {
    bool ran = false;
    // Animations created or stepped from here on wait for the next round.
    const std::uint64_t round = impl_->nextSeq;
    while (auto due = impl_->earliestDue(now(), round)) {
        ran = true;
        const std::shared_ptr<Timer::State>& s = due->timer;
        using Kind = Timer::State::Kind;
        switch (s->kind) {
        case Kind::Once:
            impl_->drop(s.get());
            s->fn();
            break;
        case Kind::Every:
            // Fixed rate: a late loop catches up rather than drifting the race clock.
            s->deadline += s->interval;
            s->fn();
            break;
        case Kind::Animate:
            step(*s, due->at < s->deadline ? due->at : now());
            break;
        }
    }
    return ran;
}

void Timers::catchUp() {
    const std::uint64_t round = impl_->nextSeq;
    while (auto due = impl_->earliestDue(now(), round, true)) {
        step(*due->timer, due->at);
    }
}

void Timers::step(Timer::State& s, std::uint64_t t) {
    const std::uint64_t end = s.start + s.length;
    s.seq = impl_->nextSeq++;
    s.stepped = t;
    if (t >= end) {
        impl_->drop(&s);
        s.step(1.0f);
        return;
    }
    const auto progress = [&s](std::uint64_t at) {
        return static_cast<float>(at - s.start) / static_cast<float>(s.length);
    };
    s.step(progress(t));
    // The next frame that shows something new, or the last.
    std::uint64_t next = t + FRAME_MS;
    while (s.shows && next < end && !s.shows(progress(next))) {
        next += FRAME_MS;
    }
    s.deadline = std::min(next, end);
}

std::optional<std::uint64_t> Timers::nextDeadline() const {
    std::optional<std::uint64_t> next;
    for (const auto& s : impl_->active) {
        if (!s->paused && (!next || s->deadline < *next)) {
            next = s->deadline;
        }
    }
    return next;
}

bool Timers::animating() const {
    const std::uint64_t t = now();
    return std::any_of(impl_->active.begin(), impl_->active.end(), [t](const auto& s) {
        return s->kind == Timer::State::Kind::Animate && !s->paused && s->start <= t;
    });
}

} // namespace tgp
