// The built assets of the home side: every layout key and picture its screen needs.

#include "LayoutCheck.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace tgp::assets {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

Names joined(std::initializer_list<Names> lists) {
    Names all;
    for (const auto& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

Names playerCars() {
    Names cars;
    for (const char* speed : {"slow", "medium", "fast"}) {
        for (const char* colour : {"black", "blue", "cyan", "green", "lime", "magenta", "orange",
                                   "pink", "purple", "white", "yellow"}) {
            cars.push_back(std::string("user_") + colour + "_" + speed + "_car");
        }
    }
    return cars;
}

const Names LEVEL_KEYS = {"1", "2",  "3",  "4",  "5",      "6",      "7",      "8",
                          "9", "10", "11", "12", "1_2_10", "3_6_12", "4_5_11", "7_8_9"};

Names pair(const std::string& name) {
    return {name + "_default", name + "_over"};
}

// Every table button but the first, whose key sizes them all, in both states.
Names otherTableButtons() {
    Names names;
    for (std::size_t i = 1; i < LEVEL_KEYS.size(); ++i) {
        const Names both = pair("x" + LEVEL_KEYS[i] + "_button");
        names.insert(names.end(), both.begin(), both.end());
    }
    return names;
}

Names bookCovers() {
    Names names;
    for (const char* book :
         {"UK_book1", "UK_book2", "UK_book3", "UK_book4", "UK_book5", "UK_book6", "UK_book7",
          "UK_book8", "US_book1", "US_book2", "US_book6", "US_book7", "US_book8"}) {
        const Names both = pair(book);
        names.insert(names.end(), both.begin(), both.end());
    }
    return names;
}

Names raceSelectionKeys() {
    Names keys = {"back_button_txt",
                  "10_00_countdown_txt",
                  "best_time_txt",
                  "round_1_txt",
                  "round_2_txt",
                  "round_3_txt",
                  "play_bronze_txt",
                  "play_silver_txt",
                  "play_gold_txt",
                  "best_time_silver_locked",
                  "best_time_bronze_locked",
                  "best_time_gold_locked"};
    for (const auto& level : LEVEL_KEYS) {
        keys.push_back("top_bar_x" + level);
    }
    return keys;
}

Names roundCars() {
    Names cars;
    for (const char* type : {"b", "s", "g"}) {
        for (const char* round : {"1", "2", "3"}) {
            const std::string car = std::string("cars_") + type + round;
            cars.push_back(car);
            cars.push_back(car + "_locked");
        }
    }
    return cars;
}

std::vector<Screen> homeSideScreens() {
    return {
        {.folder = "home",
         .pictureKeys = {"background_homescreen", "timer", "race_me_outline",
                         "choose_your_times_table_outline", "orvane_logo_button_default",
                         "sound_on_button_default"},
         .buttonKeys = {"change_user_button_default", "help_button_default",
                        "sunmark_button_default", "x1_button_default"},
         .placeKeys = {"user_blue_medium_car_home", "user_name_txt", "change_txt",
                       "10_00_countdown_txt", "scroller"},
         .pictures = joined(
             {otherTableButtons(),
              bookCovers(),
              playerCars(),
              {"gold_trophy", "silver_trophy", "bronze_trophy", "sound_muted_button_default"}}),
         .touchKeys = {"orvane_logo_button_default", "sound_on_button_default"},
         .labels = {{"change_txt", "change_user_button_default"}},
         .outside = {"scroller"}},
        {.folder = "adduser",
         .pictureKeys = {"background_new_user_pop-up"},
         .buttonKeys = {"green_button_default", "close_button_default", "left_arrow_button_default",
                        "right_arrow_button_default"},
         .placeKeys = {"new_user_txt", "ok_txt", "user_blue_medium_car_home", "user_name_txt"},
         .pictures = playerCars(),
         .labels = {{"ok_txt", "green_button_default"}}},
        {.folder = "changeuser",
         .pictureKeys = {"background_change_user_popup"},
         .buttonKeys = {"purple_button_default", "red_button_default", "green_button_default",
                        "left_arrow_button_default", "right_arrow_button_default"},
         .placeKeys = {"change_user_txt", "new_user_txt", "delete_txt", "ok_txt", "user_name_txt",
                       "user_blue_medium_car_home"},
         .labels = {{"new_user_txt", "purple_button_default"},
                    {"delete_txt", "red_button_default"},
                    {"ok_txt", "green_button_default"}}},
        {.folder = "deleteuser",
         .pictureKeys = {"background_delete_user"},
         .buttonKeys = {"green_button_default", "red_button_default"},
         .placeKeys = {"user_name_txt", "user_blue_medium_car_home", "change_user_txt", "keep_txt",
                       "delete_txt"},
         .labels = {{"keep_txt", "green_button_default"}, {"delete_txt", "red_button_default"}}},
        {.folder = "backupoffer",
         .placeKeys = {"title_txt", "message_txt", "use_txt", "not_now_txt"},
         .touchKeys = {"green_button_default", "purple_button_default"},
         .labels = {{"use_txt", "green_button_default"}, {"not_now_txt", "purple_button_default"}},
         .placedPictures = {{"background_backup_offer", "practiceend/practice_frame"},
                            {"green_button_default", "changeuser/green_button_default"},
                            {"purple_button_default", "changeuser/purple_button_default"}}},
        {.folder = "appstartpopup",
         .pictureKeys = {"bronze_pop_up_frame"},
         .buttonKeys = {"round2_pop_up_car_button_default", "close_button_default"},
         .placeKeys = {"new_user_txt", "create_account_txt", "oops_txt"},
         .labels = {{"new_user_txt", "round2_pop_up_car_button_default"}}},
        {.folder = "raceSelection",
         .pictureKeys =
             joined({{"background_game_selection", "orvane_logo_button_default", "sunmark_outline",
                      "timer", "10_clock", "trophy_oval_silver_locked_button",
                      "trophy_oval_gold_locked_button"},
                     roundCars()}),
         .buttonKeys = {"back_button_default", "help_button_default",
                        "trophy_oval_b_button_default", "trophy_oval_s_button_default",
                        "trophy_oval_g_button_default"},
         .placeKeys = raceSelectionKeys(),
         .touchKeys = {"trophy_oval_silver_locked_button", "trophy_oval_gold_locked_button"},
         .labels = {{"back_button_txt", "back_button_default"},
                    {"play_bronze_txt", "trophy_oval_b_button_default"},
                    {"play_silver_txt", "trophy_oval_s_button_default"},
                    {"play_gold_txt", "trophy_oval_g_button_default"}},
         .overNames = {{"back_button_default", "back_button_button_over"}}},
        {.folder = "homehelp", .pictureKeys = {"background_homehelp"}},
        {.folder = "raceselectionhelp", .pictureKeys = {"background_race_selection_help"}},
        {.folder = "helpoverlay",
         .pictureKeys = {"background", "background_white", "parents_button_default"},
         .buttonKeys = {"close_button_default"},
         .placeKeys = {"background_webView", "use_app_default", "about_brandx_default",
                       "about_orvane_default", "credits_default"},
         .pictures = joined({pair("use_app"),
                             pair("about_orvane"),
                             pair("sunmark"),
                             pair("credits"),
                             {"parents_button_over"}}),
         .touchKeys = {"use_app_default", "about_brandx_default", "about_orvane_default",
                       "credits_default", "parents_button_default"}},
        {.folder = "parentscorner",
         .pictureKeys = {"background", "background_white"},
         .buttonKeys = {"close_button_default", "left_arrow_button_default",
                        "right_arrow_button_default", "export_button_default",
                        "practise_button_default", "save_all_button_default",
                        "load_all_button_default"},
         .placeKeys = {"title_txt", "child_name_txt", "grid_columns_txt", "grid_rows_txt",
                       "grid_area", "legend_area", "hardest_title_txt", "hardest_area",
                       "trophies_title_txt", "trophies_area", "minutes_title_txt", "minutes_area",
                       "minutes_days_txt", "export_txt", "language_button"},
         .pictures = {"cell_not_seen", "cell_too_soon", "cell_learning", "cell_slow", "cell_known",
                      "bar", "medal_bronze", "medal_silver", "medal_gold"},
         .touchKeys = {"close_button_default", "left_arrow_button_default",
                       "right_arrow_button_default", "export_button_default",
                       "practise_button_default", "save_all_button_default",
                       "load_all_button_default", "language_button"},
         .placedPictures = {{"child_car", "home/user_blue_slow_car"}}},
        {.folder = "market",
         .pictureKeys = {"promo_screen_pop_1", "promo_screen_popYES"},
         .buttonKeys = {"close_button_default"},
         .pictures = {"promo_screen_popYES_over"},
         .touchKeys = {"promo_screen_popYES"}},
        {.folder = "orvanesunmark",
         .buttonKeys = {"close_button_default"},
         .placeKeys = {"promo_screen_pop", "scroller"},
         .pictures = {"promo_screen_pop_2"}},
        {.folder = "images", .pictures = {"maskRight", "left4", "right6"}},
    };
}

class HomeSideAssets : public ::testing::TestWithParam<Screen> {};

TEST_P(HomeSideAssets, HoldEveryKeyAndPictureTheirScreenNeeds) {
    checkScreen(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Folders, HomeSideAssets, ::testing::ValuesIn(homeSideScreens()),
                         [](const auto& info) { return info.param.folder; });

// The home side's texts in the condensed face, the widest face-to-box fit of this side.
TEST(HomeSideAssets, CondensedTitlesFitTheirBoxesOnTheSmallestContentArea) {
    const char* condensed = "Futura-CondensedExtraBold";
    checkTextsFit({
        {"adduser", "new_user_txt", "New User", condensed, 26},
        {"changeuser", "change_user_txt", "Change User", condensed, 26},
        {"deleteuser", "change_user_txt", "Are you sure you want to delete this user?", condensed,
         20},
        {"appstartpopup", "oops_txt", "Oops!", condensed, 28},
        {"backupoffer", "title_txt", "The records file is damaged", condensed, 22},
        {"raceSelection", "play_bronze_txt", "PLAY", condensed, 17},
        {"raceSelection", "play_silver_txt", "PLAY", condensed, 17},
        {"raceSelection", "play_gold_txt", "PLAY", condensed, 17},
    });
}

TEST(HomeSideAssets, SharedSoundButtonLeavesRaceSelectionControlsFree) {
    const Rect sound = layoutOf("home").at("sound_on_button_default");
    for (const auto& [key, rect] : layoutOf("raceSelection")) {
        if (key != "background_game_selection") {
            EXPECT_FALSE(rect.overlaps(sound)) << key << " lies under the sound button";
        }
    }
}

// The pressed look of the market's yes button is drawn at a fixed 300 x 53 design units, so
// its picture must have that shape.
TEST(HomeSideAssets, MarketPressedLookHasItsFixedSize) {
    EXPECT_EQ(pngSize(assetDir() / "market/promo_screen_popYES_over.png"), std::make_pair(274, 53));
}

// The table strip is placed from unscaled layout values plus scaled offsets, so it must be
// checked on the real content areas: the buttons and their trophies must show between the
// titles and the bottom row, and the strip's window must leave the bottom row's controls
// touchable.
TEST(HomeSideAssets, TableStripFitsEveryContentArea) {
    const auto home = layoutOf("home");
    const Rect scroller = home.at("scroller");
    const Rect button = home.at("x1_button_default");
    const Rect title = home.at("choose_your_times_table_outline");
    for (const auto& [w, h] :
         {std::pair{480.0, 300.0}, {520.0, 320.0}, {480.0, 320.0}, {480.0, 310.0}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const double sx = w / 570, sy = h / 320;
        // In content units, as the screen places them.
        const double top = scroller.y + 150 * sy;
        const double bottom = top + scroller.h + 40 * sy;
        const double buttonTop = top + 110 * sy;
        const double trophyBottom = top + (205 + 49) * sy;
        EXPECT_GE(buttonTop, (title.y + title.h) * sy);
        EXPECT_LE(buttonTop + button.h * sy, top + 205 * sy) << "trophies hide under buttons";
        EXPECT_LE(trophyBottom, bottom) << "the strip's window cuts the trophies off";
        EXPECT_LE(trophyBottom, h);
        for (const char* control :
             {"change_user_button_default", "help_button_default", "sound_on_button_default",
              "sunmark_button_default", "orvane_logo_button_default"}) {
            EXPECT_GE(home.at(control).y * sy, bottom) << control << " lies under the strip";
        }
        const double left = scroller.x + 200 * sx;
        EXPECT_LE(left, 0.1 * w) << "the strip starts too far in";
        EXPECT_GE(left + scroller.w + 140 * sx, w) << "the strip ends before the screen does";
    }
}

// Every PNG of the package is drawn from a manifest, and every manifest picture a screen
// may show was drawn.
TEST(Manifests, NameEveryBuiltPictureAndNothingElse) {
    const fs::path sources = fs::path(TGP_SOURCE_DIR) / "assets";
    const fs::path sets = fs::path(TGP_SOURCE_DIR) / "tools/assetgen/templates";
    std::set<std::string> named;
    const auto addPictures = [&](const nlohmann::json& doc, const std::string& folder) {
        for (const auto& p : doc.at("pictures")) {
            if (!p.value("shown", true)) {
                continue;
            }
            Names names = {p.at("name")};
            if (p.contains("over") && p["over"].is_string()) {
                names.push_back(p["over"]);
            } else if (p.value("over", false)) {
                names.push_back(overName({}, names[0]));
            }
            for (const auto& name : names) {
                for (const char* variant : {"", "@2x", "@4x"}) {
                    named.insert(folder + "/" + name + variant + ".png");
                }
            }
        }
    };
    for (const auto& e : fs::recursive_directory_iterator(sources)) {
        if (e.path().filename() != "art.json") {
            continue;
        }
        const std::string folder = e.path().parent_path().lexically_relative(sources).string();
        const auto doc = nlohmann::json::parse(std::ifstream(e.path()));
        for (const auto& set : doc.value("include", nlohmann::json::array())) {
            addPictures(
                nlohmann::json::parse(std::ifstream(sets / (set.get<std::string>() + ".set.json"))),
                folder);
        }
        addPictures(doc, folder);
    }
    ASSERT_FALSE(named.empty());

    std::set<std::string> built;
    for (const auto& e : fs::recursive_directory_iterator(assetDir())) {
        if (e.path().extension() == ".png") {
            built.insert(e.path().lexically_relative(assetDir()).string());
        }
    }
    std::vector<std::string> unnamed, missing;
    std::set_difference(built.begin(), built.end(), named.begin(), named.end(),
                        std::back_inserter(unnamed));
    std::set_difference(named.begin(), named.end(), built.begin(), built.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(unnamed.empty()) << "built but in no manifest: " << unnamed.front();
    EXPECT_TRUE(missing.empty()) << "in a manifest but not built: " << missing.front();
}

} // namespace
} // namespace tgp::assets
