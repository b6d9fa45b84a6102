#pragma once
// Two weeks of a child's races as the answer log and the records keep them: tables 2 and
// 5 known, 3 nearly, 7 and the 7, 8, 9 group still being learnt, trophies at 2, 3 and 5.

#include <cstdint>
#include <string>

namespace tgp {
class Database;
}

namespace tgp::test {

void raceHistory(const Database& db, const std::string& player, std::int64_t nowUnixSeconds);
// One answer: 7 x 8 skipped after two wrong taps in a Random race of table 7, so the
// player has one fact to practise.
void missedSevenEights(const Database& db, const std::string& player);

} // namespace tgp::test
