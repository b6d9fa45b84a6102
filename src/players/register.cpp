#include "players/register.hpp"

#include "platform/bidi.hpp"

#include <algorithm>

namespace tgp {

namespace {

constexpr std::array<std::string_view, 3> speeds{"slow", "medium", "fast"};
constexpr std::array<std::string_view, 11> colours{"black",  "blue",    "cyan",   "green",
                                                   "lime",   "magenta", "orange", "pink",
                                                   "purple", "white",   "yellow"};
static_assert(speeds.size() * colours.size() == carCount);

bool regionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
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
    // The cut falls only where a new letter as a reader sees it begins: never before a
    // vowel sign or other mark, after a virama (a conjunct) or a joiner (an emoji
    // sequence), nor between the two halves of a flag.
    const std::vector<CodePoint> points = decodeUtf8(std::string(typed));
    std::size_t end = 0;
    bool joined = false;
    int flagHalves = 0;
    for (const CodePoint& p : points) {
        const bool flagEnd = regionalIndicator(p.value) && flagHalves % 2 == 1;
        if (!clingsToPrevious(p.value) && !joined && !flagEnd) {
            if (p.from > maxNameBytes) {
                break;
            }
            end = p.from;
        }
        joined = p.value == 0x094D || p.value == 0x200D;
        flagHalves = regionalIndicator(p.value) ? flagHalves + 1 : 0;
    }
    return std::string(typed.substr(0, end));
}

} // namespace tgp
