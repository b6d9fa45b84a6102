#pragma once
// The two ways the game writes a number of seconds.

#include <cstdint>
#include <string>

namespace tgp {

// "01:05": minutes (not capped) and seconds, each with at least two digits. Used for the
// race clock, the racing time and the best times. Negative counts show as 00:00.
std::string stringToTimeFormat(std::int64_t seconds);
// "1:05": as above without the minutes' leading zero; the time to beat on the race intro.
std::string stringToTimeFormatOnPopUp(std::int64_t seconds);

} // namespace tgp
