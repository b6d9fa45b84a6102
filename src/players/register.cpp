#include "players/register.hpp"

#include <algorithm>

namespace tgp {

namespace {

constexpr std::array<std::string_view, 3> speeds{"slow", "medium", "fast"};
constexpr std::array<std::string_view, 11> colours{"black",  "blue",    "cyan",   "green",
                                                   "lime",   "magenta", "orange", "pink",
                                                   "purple", "white",   "yellow"};
static_assert(speeds.size() * colours.size() == carCount);

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool isPlaceholder(std::string_view userName) {
    return userName == placeholderPlayer.userName;
}

const std::array<std::string, carCount>& carNames() {
    static const auto names = [] {
        std::array<std::string, carCount> all;
        std::size_t i = 0;
        for (std::string_view speed : speeds) {
            for (std::string_view colour : colours) {
                all[i++] = "user_" + std::string(colour) + "_" + std::string(speed) + "_car";
            }
        }
        return all;
    }();
    return names;
}

std::string carPicturePath(std::string_view imageName) {
    // Names come from the records and changeUserLayout.json: data, never a path.
    const auto& cars = carNames();
    const bool known = std::find(cars.begin(), cars.end(), imageName) != cars.end();
    return "home/" + std::string(known ? imageName : placeholderPlayer.imageName) + ".png";
}

std::string cutName(std::string_view typed) {
    if (typed.size() <= maxNameBytes) {
        return std::string(typed);
    }
    // Back off to the start of the character that would be split.
    std::size_t end = maxNameBytes;
    while (end > 0 && continuationByte(typed[end])) {
        --end;
    }
    return std::string(typed.substr(0, end));
}

} // namespace tgp
