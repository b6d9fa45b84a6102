#include "questions/timeformat.hpp"

#include <algorithm>

namespace tgp {

namespace {

std::string twoDigits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

} // namespace

std::string stringToTimeFormat(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string stringToTimeFormatOnPopUp(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    return std::to_string(seconds / 60) + ":" + twoDigits(seconds % 60);
}

} // namespace tgp
