#include "platform/headless/HeadlessClock.hpp"

#include <stdexcept>
#include <string>

namespace tgp {

int HeadlessClock::randomInt(int low, int high) {
    if (script_.empty()) {
        return std::uniform_int_distribution<int>(low, high)(rng_);
    }
    const int value = script_.front();
    script_.pop_front();
    if (value < low || value > high) {
        // A script that no longer matches the game's draws would silently test something else.
        throw std::out_of_range("scripted random " + std::to_string(value) + " outside [" +
                                std::to_string(low) + ", " + std::to_string(high) + "]");
    }
    return value;
}

void HeadlessClock::scriptRandom(std::vector<int> values) {
    script_.assign(values.begin(), values.end());
}

} // namespace tgp
