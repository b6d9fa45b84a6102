#pragma once
// The players' cars and the placeholder that stands for "no player yet".

#include "platform/words.hpp"

#include <array>
#include <string>
#include <string_view>

namespace tgp {

struct RegisterEntry {
    std::string_view userName;
    std::string_view imageName;
};

// Never stored: a current name equal to it means the game has no player.
inline constexpr RegisterEntry placeholderPlayer{N_("User Name"), "user_blue_slow_car"};

bool isPlaceholder(std::string_view userName);

inline constexpr std::size_t carCount = 33;
// Slow, medium, then fast; each speed in the colours black ... yellow.
const std::array<std::string, carCount>& carNames();
// "home/<car>.png": where a car's picture lives, whichever screen shows it. A stored name
// that is not one of the game's cars (unknown, empty, a path) is the placeholder's car.
std::string carPicturePath(std::string_view imageName);

// Player names are at most this many bytes.
inline constexpr std::size_t maxNameBytes = 9;
// The name cut back to its longest start of whole letters (grapheme clusters) within
// maxNameBytes.
std::string cutName(std::string_view typed);

} // namespace tgp
