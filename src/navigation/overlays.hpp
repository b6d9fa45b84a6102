#pragma once
// What each screen is handed when it is shown, and what the race's overlays answer when
// they end. The answers keep the names the race has always known them by.

#include "questions/raceTypes.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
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

// One screen and the arguments it takes.
template <class Args> struct ScreenTakes {
    using Taken = Args;
    std::string_view screen;
};

// Every screen that takes arguments; a screen not named here takes NoArgs. A row of the
// navigation table hands its target what that target takes here, and nothing else.
inline constexpr std::tuple screenArgs{
    ScreenTakes<ShownPlayer>{"home"},
    ScreenTakes<ChosenTable>{"raceSelection"},
    ScreenTakes<ChosenRace>{"gameplay"},
    ScreenTakes<HelpFor>{"helpoverlay"},
    ScreenTakes<HelpFor>{"parentscorner"},
    ScreenTakes<PlayerToChange>{"changeuser"},
    ScreenTakes<PlayerToDelete>{"deleteuser"},
    ScreenTakes<NewPlayerFrom>{"adduser"},
    ScreenTakes<WonRace>{"gameover"},
    ScreenTakes<WonRace>{"trophypopup"},
    ScreenTakes<WonRace>{"newrecordpopup"},
    ScreenTakes<LostRace>{"didnotwinpopup"},
    ScreenTakes<AllowanceOver>{"tenminendpopup"},
    ScreenTakes<PracticeDone>{"practiceend"},
    ScreenTakes<BackupCopy>{"backupoffer"},
};

namespace detail {
template <std::size_t I = 0> consteval std::size_t argsIndex(std::string_view screen) {
    if constexpr (I == std::tuple_size_v<decltype(screenArgs)>) {
        return I;
    } else {
        return std::get<I>(screenArgs).screen == screen ? I : argsIndex<I + 1>(screen);
    }
}

template <std::size_t I> struct ArgsAt {
    using type = typename std::tuple_element_t<I, std::remove_const_t<decltype(screenArgs)>>::Taken;
};
template <> struct ArgsAt<std::tuple_size_v<decltype(screenArgs)>> { using type = NoArgs; };
} // namespace detail

// The arguments the screen of that name takes.
template <std::size_t I> using ArgsAt = typename detail::ArgsAt<I>::type;

} // namespace tgp
