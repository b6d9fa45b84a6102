#include "players/register.hpp"

#include "platform/graphemes.hpp"

#include <algorithm>

namespace tgp {

namespace {

constexpr std::array<std::string_view, 3> speeds{"slow", "medium", "fast"};
constexpr std::array<std::string_view, 11> colours{"black",  "blue",    "cyan",   "green",
                                                   "lime",   "magenta", "orange", "pink",
                                                   "purple", "white",   "yellow"};
static_assert(speeds.size() * colours.size() == carCount);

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
    // A letter is kept whole or left out whole: "नेहा" cut inside its last letter would
    // read "नेह", another name.
    std::size_t end = 0;
    for (const std::size_t next : graphemeEnds(typed)) {
        if (next > maxNameBytes) {
            break;
        }
        end = next;
    }
    return std::string(typed.substr(0, end));
}

} // namespace tgp
