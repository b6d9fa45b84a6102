#pragma once
// SDL's ticks less the time native alerts held the loop, or a virtual clock that moves
// only while the loop waits with nothing to do; the dice seeded when asked.

#include "platform/Clock.hpp"
#include "platform/sdl/SdlOptions.hpp"

#include <random>

namespace tgp {

class SdlClock : public Clock {
  public:
    explicit SdlClock(const SdlOptions& options);

    std::uint64_t nowMs() const override;
    std::int64_t unixSeconds() const override;
    int randomInt(int low, int high) override;

    bool isVirtual() const { return virtual_; }
    // A wait spent at once on the virtual clock.
    void pass(std::uint64_t ms) { virtualNowMs_ += ms; }
    // Time that held the loop and is left out of the game's clock.
    void leaveOut(std::uint64_t ms) { blockedMs_ += ms; }

  private:
    bool virtual_;
    std::uint64_t virtualNowMs_ = 0;
    std::uint64_t blockedMs_ = 0;
    std::mt19937 rng_;
};

} // namespace tgp
