#pragma once
// Every screen and overlay of the game, each with the steps a child takes to reach it.

#include "ShotGame.hpp"

#include <functional>
#include <vector>

namespace tgp {
class RaceState;
}

namespace tgp::test {

struct Shot {
    const char* name; // the reference picture's name
    std::function<void(ShotGame&)> script;
    const char* localeCountry = "GB";
    const char* language = "en"; // as the device says it
};

const std::vector<Shot>& shots();
// Home, race selection, a race with a cross, the lost race's hint card and the parents'
// corner in each of the game's languages, named "<code>_<screen>".
const std::vector<Shot>& languageRow();

// Steps of a race that other tests take too.
void samAtTable2(ShotGame& game); // Sam, a new player, choosing a race of table 2
void samsRace(ShotGame& game);    // Sam at the intro of In Order at table 2
void go(ShotGame& game);          // GO, and the start panel's "Play game" if it shows
const RaceState& raceOf(ShotGame& game);
void tapAnswer(ShotGame& game, int button);
void answerRight(ShotGame& game); // and the wait for the next question

} // namespace tgp::test
