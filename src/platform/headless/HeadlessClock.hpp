#pragma once
// A clock that moves only when told and dice that can be scripted, so that a run repeats
// exactly.

#include "platform/Clock.hpp"

#include <deque>
#include <random>
#include <vector>

namespace tgp {

class HeadlessClock : public Clock {
  public:
    explicit HeadlessClock(unsigned seed) : rng_(seed) {}

    std::uint64_t nowMs() const override { return now_; }
    std::int64_t unixSeconds() const override {
        return unixBase + static_cast<std::int64_t>(now_ / 1000);
    }
    int randomInt(int low, int high) override;

    void advance(std::uint64_t ms) { now_ += ms; }
    // Replaces the random source by a script of values; each draw takes the next one
    // (which must lie in the range asked for, else std::out_of_range). Empty script:
    // back to the seeded engine.
    void scriptRandom(std::vector<int> values);

    std::int64_t unixBase = 1'700'000'000;

  private:
    std::uint64_t now_ = 0;
    std::mt19937 rng_;
    std::deque<int> script_;
};

} // namespace tgp
