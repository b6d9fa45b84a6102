#pragma once
// Every move between the game's screens in one table: which control, on which screen,
// goes to which scene or overlay, with which effect and time. Screens follow a row by its
// name and never spell a target or a time themselves, so a time is changed here, once.
// What a row hands its target is the type that target takes (navigation/overlays.hpp).

#include "navigation/screens.hpp"
#include "shell/Effect.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tgp {

enum class Nav : std::uint8_t {
    HomeTable,
    HomeTableNoPlayer,
    HomePromotion,
    HomeLogo,
    HomeHelp,
    HomeAddPlayer,
    HomeChangePlayer,
    AppStartNewPlayer,
    AppStartClose,
    AddUserOk,
    AddUserClose,
    ChangeUserOk,
    ChangeUserDelete,
    ChangeUserNewPlayer,
    ChangeUserEscape,
    DeleteUserKeep,
    DeleteUserDelete,
    DeleteUserDeleteLast,
    HomeBackupOffer,
    BackupOfferUse,
    BackupOfferNotNow,
    HelpOverlayClose,
    HelpOverlayParents,
    ParentsCornerClose,
    HomeHelpBack,
    MarketClose,
    MarketHeld,
    OrvaneSunmarkClose,
    RaceSelectionBack,
    RaceSelectionHelp,
    RaceSelectionRace,
    RaceSelectionHelpBack,
    GameplayBack,
    GameplayHelp,
    GameplayLost,
    GameplayTenMinutes,
    GameplayNewRecord,
    GameplayTrophy,
    GameplayGameOver,
    RaceHelpClose,
    DidNotWinClose,
    DidNotWinPlayAgain,
    GameOverClose,
    GameOverPlayNext,
    ResultClose,
    ResultPlayAgain,
    ResultPlayNext,
    ResultPlayNextHome,
    TenMinEndContinue,
    TenMinEndHome,
    ParentsCornerPractice,
    GameplayPracticeBack,
    GameplayPracticeDone,
    PracticeEndAgain,
    PracticeEndHome,
};

enum class Goes : std::uint8_t { ToScene, ToOverlay, Closes };

struct NavRow {
    Nav nav;
    std::string_view from;    // the screen, or screens, the control is on
    std::string_view control; // its layout key, or what happens
    ScreenId to;              // the scene or overlay; none where the row closes an overlay
    Goes goes;
    Effect effect = Effect::None;
    int ms = 0;
    bool modal = false;
};

namespace navRows {
using enum Nav;
using enum Goes;
using enum Effect;
using enum ScreenId;
inline constexpr const char* close = "close_button_default";
inline constexpr const char* results = "newrecordpopup, trophypopup";
inline constexpr NavRow all[] = {
    {HomeTable, "home", "a table button, with a player", raceSelection, ToScene, CrossFade, 300},
    {HomeTableNoPlayer, "home", "a table button touched, no player", appstartpopup, ToOverlay, Fade,
     200, true},
    {HomePromotion, "home", "sunmark_button_default", market, ToOverlay, Fade, 200, true},
    {HomeLogo, "home", "orvane_logo_button_default", helpoverlay, ToOverlay, Fade, 200, true},
    {HomeHelp, "home", "help_button_default", homehelp, ToScene, Fade, 400},
    {HomeAddPlayer, "home", "change_user_button_default, no player", adduser, ToOverlay, Fade, 200,
     true},
    {HomeChangePlayer, "home", "change_user_button_default", changeuser, ToOverlay, Fade, 200,
     true},
    {AppStartNewPlayer, "appstartpopup", "round2_pop_up_car_button_default", adduser, ToOverlay,
     Fade, 200, true},
    {AppStartClose, "appstartpopup", close, none, Closes},
    {AddUserOk, "adduser", "green_button_default", home, ToScene, Fade, 400},
    {AddUserClose, "adduser", close, home, ToScene, Fade, 400},
    {ChangeUserOk, "changeuser", "green_button_default", home, ToScene, CrossFade, 300},
    {ChangeUserDelete, "changeuser", "red_button_default", deleteuser, ToOverlay, CrossFade, 300},
    {ChangeUserNewPlayer, "changeuser", "purple_button_default", adduser, ToOverlay, Fade, 200,
     true},
    // No button leaves it unchanged; Escape does, as the add-player overlay's close does.
    {ChangeUserEscape, "changeuser", "the Escape or Back key", home, ToScene, Fade, 400},
    {DeleteUserKeep, "deleteuser", "green_button_default", changeuser, ToOverlay, Fade, 200, true},
    {DeleteUserDelete, "deleteuser", "red_button_default, players remain", changeuser, ToOverlay,
     Fade, 200, true},
    {DeleteUserDeleteLast, "deleteuser", "red_button_default, the last player", home, ToScene, Fade,
     200},
    {HomeBackupOffer, "home", "start-up, the records damaged and a good copy kept", backupoffer,
     ToOverlay, Fade, 200, true},
    {BackupOfferUse, "backupoffer", "green_button_default", home, ToScene, Fade, 200},
    {BackupOfferNotNow, "backupoffer", "purple_button_default", none, Closes},
    {HelpOverlayClose, "helpoverlay", close, home, ToScene, Fade, 400},
    {HelpOverlayParents, "helpoverlay", "parents_button_default held", parentscorner, ToOverlay,
     Fade, 200, true},
    {ParentsCornerClose, "parentscorner", close, helpoverlay, ToOverlay, Fade, 200, true},
    {HomeHelpBack, "homehelp", "background_homehelp", home, ToScene, Fade, 100},
    {MarketClose, "market", close, none, Closes},
    {MarketHeld, "market", "promo_screen_popYES held", orvanesunmark, ToOverlay, Fade, 200, true},
    {OrvaneSunmarkClose, "orvanesunmark", close, none, Closes},
    {RaceSelectionBack, "raceSelection", "back_button_default", home, ToScene, CrossFade, 300},
    {RaceSelectionHelp, "raceSelection", "help_button_default", raceselectionhelp, ToScene, Fade,
     400},
    {RaceSelectionRace, "raceSelection", "an open race type's button", gameplay, ToScene, CrossFade,
     300},
    {RaceSelectionHelpBack, "raceselectionhelp", "background_race_selection_help", raceSelection,
     ToScene, Fade, 100},
    {GameplayBack, "gameplay", "back_button_default", raceSelection, ToScene, Fade, 150},
    {GameplayHelp, "gameplay", "help_button_default", racehelp, ToOverlay, Fade, 400},
    {GameplayLost, "gameplay", "the race lost", didnotwinpopup, ToOverlay, Fade, 1, true},
    {GameplayTenMinutes, "gameplay", "ten minutes raced", tenminendpopup, ToOverlay, Fade, 200,
     true},
    {GameplayNewRecord, "gameplay", "a final won again", newrecordpopup, ToOverlay, Fade, 200,
     true},
    {GameplayTrophy, "gameplay", "a final won first", trophypopup, ToOverlay, Fade, 200, true},
    {GameplayGameOver, "gameplay", "round 1 or 2 won", gameover, ToOverlay, Fade, 200, true},
    {RaceHelpClose, "racehelp", "background_racehelp", none, Closes},
    {DidNotWinClose, "didnotwinpopup", close, none, Closes},
    {DidNotWinPlayAgain, "didnotwinpopup", "play_again_button_default", none, Closes},
    {GameOverClose, "gameover", close, none, Closes},
    {GameOverPlayNext, "gameover", "round1_pop_up_car_button_default", none, Closes},
    {ResultClose, results, close, none, Closes},
    {ResultPlayAgain, results, "play_pop_red_outline_small_button_default", none, Closes},
    {ResultPlayNext, results, "next_pop_red_outline_small_button_default", none, Closes},
    {ResultPlayNextHome, results, "next_pop_red_outline_small_button_default, after Missing", home,
     ToScene, Fade, 300},
    {TenMinEndContinue, "tenminendpopup", "play_again_button_default", none, Closes},
    {TenMinEndHome, "tenminendpopup", "next_game_button_default", home, ToScene, Fade, 300},
    {ParentsCornerPractice, "parentscorner", "practise_button_default", gameplay, ToScene,
     CrossFade, 300},
    {GameplayPracticeBack, "gameplay", "back_button_default, in practice", home, ToScene, Fade,
     150},
    {GameplayPracticeDone, "gameplay", "a practice race finished", practiceend, ToOverlay, Fade,
     200, true},
    {PracticeEndAgain, "practiceend", "again_button_default", none, Closes},
    {PracticeEndHome, "practiceend", "home_button_default", home, ToScene, Fade, 300},
};
} // namespace navRows

inline constexpr std::array navigationTable = std::to_array(navRows::all);

// Each row stands at its own name's place, so a row is found without a search.
static_assert([] {
    for (std::size_t i = 0; i < navigationTable.size(); ++i) {
        if (static_cast<std::size_t>(navigationTable[i].nav) != i) {
            return false;
        }
    }
    return true;
}());

// A row goes to a scene as a scene and to an overlay as an overlay, and only a closing row
// goes nowhere.
static_assert([] {
    for (const NavRow& row : navigationTable) {
        const bool closes = row.goes == Goes::Closes;
        if (closes != (row.to == ScreenId::none) ||
            (!closes && (row.goes == Goes::ToScene) != (screenShows(row.to) == Shows::Scene))) {
            return false;
        }
    }
    return true;
}());

constexpr const NavRow& navRow(Nav nav) {
    return navigationTable[static_cast<std::size_t>(nav)];
}

} // namespace tgp
