#pragma once
// What each screen is handed when it is shown, and what the race's overlays answer when
// they end. The answers keep the names the race has always known them by.

#include "questions/raceTypes.hpp"

#include <cstdint>
#include <optional>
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

// A screen that takes nothing.
struct NoArgs {
    bool operator==(const NoArgs&) const = default;
};

// home: the player just chosen, if one was; otherwise the one home had or remembers.
struct ShownPlayer {
    std::optional<std::string> user = std::nullopt;
    std::optional<std::string> image = std::nullopt;
    bool operator==(const ShownPlayer&) const = default;
};

// raceSelection: the player and table chosen on home; an entry without them keeps its own.
struct ChosenTable {
    std::optional<std::string> user = std::nullopt;
    std::optional<int> level = std::nullopt;
    bool operator==(const ChosenTable&) const = default;
};

// gameplay: the race chosen on race selection.
struct ChosenRace {
    std::string user;
    int level = 1;
    RaceType type = RaceType::InOrder;
    bool operator==(const ChosenRace&) const = default;
};

// helpoverlay and parentscorner: the player whose records the corner shows first.
struct HelpFor {
    std::optional<std::string> user = std::nullopt;
    bool operator==(const HelpFor&) const = default;
};

// changeuser: the player home showed when it was opened, or the one a parent kept on the
// delete overlay.
struct PlayerToChange {
    std::optional<std::string> openedFor = std::nullopt;
    std::optional<std::string> kept = std::nullopt;
    bool operator==(const PlayerToChange&) const = default;
};

// deleteuser: the player shown on changeuser, and the path of its car picture.
struct PlayerToDelete {
    std::string user;
    std::string image;
    bool operator==(const PlayerToDelete&) const = default;
};

// adduser: the player changeuser was opened for, whom a cancelled new player leaves current.
struct NewPlayerFrom {
    std::optional<std::string> previous = std::nullopt;
    bool operator==(const NewPlayerFrom&) const = default;
};

// gameover, trophypopup and newrecordpopup: the race just won.
struct WonRace {
    int round = 1;
    RaceType type = RaceType::InOrder;
    bool operator==(const WonRace&) const = default;
};

// didnotwinpopup: the level whose hint it shows.
struct LostRace {
    int level = 1;
    bool operator==(const LostRace&) const = default;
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
    bool operator==(const AllowanceOver&) const = default;
};

// backupoffer: the newest good copy of a damaged records file.
struct BackupCopy {
    std::string path;
    bool operator==(const BackupCopy&) const = default;
};

} // namespace tgp
