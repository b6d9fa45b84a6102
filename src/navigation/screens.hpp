#pragma once
// Every screen of the game, once: its id, its name (also its folder's, and the trace's), whether
// it is a scene or an overlay, and the arguments it takes. A screen is registered, shown and
// handed its arguments by its id, so a wrong pairing does not compile.

#include "navigation/overlays.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace tgp {

enum class ScreenId : std::uint8_t {
    home,
    appstartpopup,
    adduser,
    changeuser,
    deleteuser,
    backupoffer,
    raceSelection,
    gameover,
    didnotwinpopup,
    newrecordpopup,
    trophypopup,
    gameplay,
    tenminendpopup,
    practiceend,
    helpoverlay,
    homehelp,
    raceselectionhelp,
    racehelp,
    market,
    orvanesunmark,
    parentscorner,
    none, // no screen: where a row closes its overlay
};

enum class Shows : std::uint8_t { Scene, Overlay };

template <class Args> struct ScreenRow {
    using Taken = Args;
    ScreenId id;
    std::string_view name;
    Shows shows;
};

// In the order of ScreenId. A screen that takes nothing takes NoArgs.
inline constexpr std::tuple screenTable{
    ScreenRow<ShownPlayer>{ScreenId::home, "home", Shows::Scene},
    ScreenRow<NoArgs>{ScreenId::appstartpopup, "appstartpopup", Shows::Overlay},
    ScreenRow<NewPlayerFrom>{ScreenId::adduser, "adduser", Shows::Overlay},
    ScreenRow<PlayerToChange>{ScreenId::changeuser, "changeuser", Shows::Overlay},
    ScreenRow<PlayerToDelete>{ScreenId::deleteuser, "deleteuser", Shows::Overlay},
    ScreenRow<BackupCopy>{ScreenId::backupoffer, "backupoffer", Shows::Overlay},
    ScreenRow<ChosenTable>{ScreenId::raceSelection, "raceSelection", Shows::Scene},
    ScreenRow<WonRace>{ScreenId::gameover, "gameover", Shows::Overlay},
    ScreenRow<LostRace>{ScreenId::didnotwinpopup, "didnotwinpopup", Shows::Overlay},
    ScreenRow<WonRace>{ScreenId::newrecordpopup, "newrecordpopup", Shows::Overlay},
    ScreenRow<WonRace>{ScreenId::trophypopup, "trophypopup", Shows::Overlay},
    ScreenRow<ChosenRace>{ScreenId::gameplay, "gameplay", Shows::Scene},
    ScreenRow<AllowanceOver>{ScreenId::tenminendpopup, "tenminendpopup", Shows::Overlay},
    ScreenRow<PracticeDone>{ScreenId::practiceend, "practiceend", Shows::Overlay},
    ScreenRow<HelpFor>{ScreenId::helpoverlay, "helpoverlay", Shows::Overlay},
    ScreenRow<NoArgs>{ScreenId::homehelp, "homehelp", Shows::Scene},
    ScreenRow<NoArgs>{ScreenId::raceselectionhelp, "raceselectionhelp", Shows::Scene},
    ScreenRow<NoArgs>{ScreenId::racehelp, "racehelp", Shows::Overlay},
    ScreenRow<NoArgs>{ScreenId::market, "market", Shows::Overlay},
    ScreenRow<NoArgs>{ScreenId::orvanesunmark, "orvanesunmark", Shows::Overlay},
    ScreenRow<HelpFor>{ScreenId::parentscorner, "parentscorner", Shows::Overlay},
};

inline constexpr std::size_t screenCount = std::tuple_size_v<decltype(screenTable)>;
static_assert(screenCount == static_cast<std::size_t>(ScreenId::none));

namespace detail {
template <std::size_t... I> consteval bool screensInOrder(std::index_sequence<I...>) {
    return ((static_cast<std::size_t>(std::get<I>(screenTable).id) == I) && ...);
}
static_assert(screensInOrder(std::make_index_sequence<screenCount>{}),
              "each screen stands at its id's place");

template <ScreenId Id> struct ScreenAt {
    using Row = std::tuple_element_t<static_cast<std::size_t>(Id),
                                     std::remove_const_t<decltype(screenTable)>>;
};
template <> struct ScreenAt<ScreenId::none> { using Row = ScreenRow<NoArgs>; };

template <std::size_t... I>
constexpr ScreenId screenNamed(std::string_view name, std::index_sequence<I...>) {
    ScreenId found = ScreenId::none;
    ((std::get<I>(screenTable).name == name ? (found = std::get<I>(screenTable).id) : found), ...);
    return found;
}
} // namespace detail

// What the screen takes; NoArgs for none.
template <ScreenId Id> using ArgsOf = typename detail::ScreenAt<Id>::Row::Taken;

constexpr std::string_view screenName(ScreenId id) {
    return std::apply(
        [id](const auto&... row) {
            std::string_view name;
            ((row.id == id ? (name = row.name) : name), ...);
            return name;
        },
        screenTable);
}

constexpr Shows screenShows(ScreenId id) {
    return std::apply(
        [id](const auto&... row) {
            Shows shows = Shows::Overlay;
            ((row.id == id ? (shows = row.shows) : shows), ...);
            return shows;
        },
        screenTable);
}

// The screen of that name, or none: for a test or a tool that names screens as the trace does.
constexpr ScreenId screenNamed(std::string_view name) {
    return detail::screenNamed(name, std::make_index_sequence<screenCount>{});
}

} // namespace tgp
