#include "support/ManualClock.hpp"

#include <algorithm>

namespace tgp::test {

void runTimersFor(Timers& timers, std::uint64_t& now, std::uint64_t ms) {
    const std::uint64_t end = now + ms;
    while (auto next = timers.nextDeadline()) {
        if (*next > end) {
            break;
        }
        now = std::max(now, *next);
        timers.runDue();
    }
    now = end;
}

} // namespace tgp::test
