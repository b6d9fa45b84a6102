#pragma once
// What the race's overlays are handed when they open and what they answer when they end.
// The answers keep the names the race has always known them by.

#include "questions/raceTypes.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

enum class OverlayResult : std::uint8_t {
    none, // the overlay ended without an answer
    closedButton,
    playAgain,
    playNext,
    helpscreenpopup,
    closedBtnTenMinEndPopUp,
    tenminpopuphomebutton,
};

// gameover, trophypopup and newrecordpopup: the race just won.
struct WonRace {
    int round = 1;
    RaceType type = RaceType::InOrder;
};

// didnotwinpopup: the level whose hint it shows.
struct LostRace {
    int level = 1;
};

// practiceend: each fact of the practice race just run, in the order first asked, and
// whether its last question was right at the first tap.
struct PracticeFactResult {
    int que1 = 0; // the table
    int que2 = 0; // the multiplier
    bool nowRight = false;
    bool operator==(const PracticeFactResult&) const = default;
};
struct PracticeDone {
    std::string user;
    std::vector<PracticeFactResult> facts;
    bool operator==(const PracticeDone&) const = default;
};

// tenminendpopup: whose allowance ends when the child goes home.
struct AllowanceOver {
    std::string user;
};

} // namespace tgp
