#include "questions/levels.hpp"

#include <algorithm>
#include <array>

namespace tgp {

namespace {

constexpr std::array<std::array<int, 3>, 4> groupTables{
    {{1, 2, 10}, {3, 6, 12}, {4, 5, 11}, {7, 8, 9}}};

int validLevel(int level) {
    return std::clamp(level, 1, levelCount);
}

std::string joinTables(int level, const std::string& separator) {
    std::string text;
    for (int table : levelTables(level)) {
        if (!text.empty()) {
            text += separator;
        }
        text += std::to_string(table);
    }
    return text;
}

} // namespace

bool isTableGroup(int level) {
    return validLevel(level) >= firstGroupLevel;
}

std::vector<int> levelTables(int level) {
    level = validLevel(level);
    if (!isTableGroup(level)) {
        return {level};
    }
    const auto& tables = groupTables[static_cast<std::size_t>(level - firstGroupLevel)];
    return {tables.begin(), tables.end()};
}

std::string levelLabel(int level) {
    return isTableGroup(level) ? "x " + joinTables(level, ", ") : "x" + joinTables(level, "");
}

std::string levelSuffix(int level) {
    return joinTables(level, "_");
}

std::string levelPictureKey(int level) {
    return "X" + levelSuffix(level);
}

std::string levelAnalyticsLabel(int level) {
    return joinTables(level, ", ");
}

} // namespace tgp
