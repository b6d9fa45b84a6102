#pragma once
// Timers on a clock that moves only when told, for tests and benchmarks that drive the
// race without the app's loop.

#include "shell/Timers.hpp"

#include <cstdint>

namespace tgp::test {

// Moves `now` forward by ms, running every timer that falls due at its own deadline.
void runTimersFor(Timers& timers, std::uint64_t& now, std::uint64_t ms);

} // namespace tgp::test
