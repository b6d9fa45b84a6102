#include "help/screens.hpp"
#include "game/Game.hpp"
#include "navigation/screens.hpp"
#include "parents/screens.hpp"
#include "players/screens.hpp"
#include "progression/screens.hpp"
#include "race/screens.hpp"

#include <string>
#include <vector>

namespace tgp {

namespace {

// The home strip's table buttons, left to right.
std::vector<std::string> tableRow() {
    std::vector<std::string> row;
    for (int table = 1; table <= 12; ++table) {
        row.push_back("x" + std::to_string(table) + "_button_default");
    }
    for (const char* group : {"x1_2_10", "x3_6_12", "x4_5_11", "x7_8_9"}) {
        row.push_back(std::string(group) + "_button_default");
    }
    return row;
}

// What Return (main), Escape and Back (back), the digits (answers) and the arrows (row,
// or previous and next) tap on each screen. A screen left out takes no keys.
void registerKeys(SceneManager& scenes) {
    using enum ScreenId;
    const std::string close = "close_button_default";
    scenes.setKeys(home, {.row = tableRow()});
    scenes.setKeys(appstartpopup, {.main = {"round2_pop_up_car_button_default"}, .back = {close}});
    scenes.setKeys(adduser, {.main = {"green_button_default"},
                             .back = {close},
                             .previous = "left_arrow_button_default",
                             .next = "right_arrow_button_default"});
    scenes.setKeys(changeuser, {.main = {"green_button_default"},
                                .previous = "left_arrow_button_default",
                                .next = "right_arrow_button_default"});
    // Keeping is the way back; deleting a player takes a tap.
    scenes.setKeys(deleteuser, {.back = {"green_button_default"}});
    // Putting the copy in place takes a tap.
    scenes.setKeys(backupoffer, {.back = {"purple_button_default"}});
    scenes.setKeys(raceSelection,
                   {.back = {"back_button_default"},
                    .row = {"trophy_oval_b_button_default", "trophy_oval_s_button_default",
                            "trophy_oval_silver_locked_button", "trophy_oval_g_button_default",
                            "trophy_oval_gold_locked_button"}});
    scenes.setKeys(gameplay, {.main = {"go_button_default", "round2_pop_up_car_button_default"},
                              .back = {"back_button_default"},
                              .answers = {"answer_box_yellow_1", "answer_box_yellow_2",
                                          "answer_box_yellow_3", "answer_box_yellow_4"}});
    scenes.setKeys(didnotwinpopup, {.main = {"play_again_button_default"}, .back = {close}});
    scenes.setKeys(gameover, {.main = {"round1_pop_up_car_button_default"}, .back = {close}});
    for (const ScreenId result : {newrecordpopup, trophypopup}) {
        scenes.setKeys(result,
                       {.main = {"next_pop_red_outline_small_button_default"}, .back = {close}});
    }
    // After practice, Return races again; the way back is home.
    scenes.setKeys(practiceend,
                   {.main = {"again_button_default"}, .back = {"home_button_default"}});
    // Continue, the button that goes on racing, is also its way out.
    scenes.setKeys(tenminendpopup,
                   {.main = {"play_again_button_default"}, .back = {"play_again_button_default"}});
    // The help pictures go back at any touch.
    const std::pair<ScreenId, const char*> helpPictures[] = {
        {homehelp, "background_homehelp"},
        {raceselectionhelp, "background_race_selection_help"},
        {racehelp, "background_racehelp"},
    };
    for (const auto& [screen, picture] : helpPictures) {
        scenes.setKeys(screen, {.main = {picture}, .back = {picture}});
    }
    for (const ScreenId overlay : {helpoverlay, market, orvanesunmark, parentscorner}) {
        scenes.setKeys(overlay, {.back = {close}});
    }
}

} // namespace

void registerScreens(SceneManager& scenes, GameContext& game) {
    registerPlayersScreens(scenes, game);
    registerProgressionScreens(scenes, game);
    registerRaceScreens(scenes, game);
    registerHelpScreens(scenes, game);
    registerParentsScreens(scenes, game);
    registerKeys(scenes);
}

} // namespace tgp
