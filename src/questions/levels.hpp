#pragma once
// The sixteen levels: the tables 1 to 12 and the four table groups 13 to 16.

#include <string>
#include <vector>

namespace tgp {

inline constexpr int levelCount = 16;
inline constexpr int firstGroupLevel = 13;

// Levels outside 1..16 are a caller's mistake; every function here treats them as
// the nearest valid level rather than reading past a table.
bool isTableGroup(int level);
// The tables a level asks, in the order its sets list them.
std::vector<int> levelTables(int level);
// "x7", "x 1, 2, 10": the label on the race intro.
std::string levelLabel(int level);
// "7", "1_2_10": appended to top_bar_x for the level badge and to x for layout keys.
std::string levelSuffix(int level);
// "X7", "X1_2_10": the level picture of the race intro.
std::string levelPictureKey(int level);
// "7", "1, 2, 10": what the home screen's analytics event names the level by.
std::string levelAnalyticsLabel(int level);

} // namespace tgp
