#pragma once
// The time and the dice. One capability, because a scripted run fixes both so that a
// race replays exactly.

#include <cstdint>

namespace tgp {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint64_t nowMs() const = 0;      // monotonic milliseconds
    virtual std::int64_t unixSeconds() const = 0; // wall clock
    virtual int randomInt(int low, int high) = 0; // uniform, inclusive
};

} // namespace tgp
