#include "platform/sdl/SdlClock.hpp"

#include <SDL.h>

#include <chrono>

namespace tgp {

namespace {

// Where a virtual clock's calendar starts: a fixed day, so dated prompts repeat too.
constexpr std::int64_t kVirtualEpochSeconds = 1'700'000'000;

} // namespace

SdlClock::SdlClock(const SdlOptions& options)
    : virtual_(options.virtualClock), rng_(options.seed.value_or(std::random_device{}())) {}

std::uint64_t SdlClock::nowMs() const {
    return virtual_ ? virtualNowMs_ : SDL_GetTicks64() - blockedMs_;
}

std::int64_t SdlClock::unixSeconds() const {
    if (virtual_) {
        return kVirtualEpochSeconds + static_cast<std::int64_t>(virtualNowMs_ / 1000);
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int SdlClock::randomInt(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng_);
}

} // namespace tgp
