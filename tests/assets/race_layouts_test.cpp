// The built assets of the race side: every layout key and picture that the race screen, its
// two panels, the result overlays, the ten-minute notice and the race help look up; texts
// that fit their boxes on the narrowest content area; nothing laid on anything by accident.

#include "LayoutCheck.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace tgp::assets {
namespace {

using Names = std::vector<std::string>;

Names each(const std::string& prefix, const Names& middles, const std::string& suffix = "") {
    Names names;
    for (const auto& m : middles) {
        names.push_back(prefix + m + suffix);
    }
    return names;
}

// "1" to "n".
Names numbers(std::size_t n) {
    Names names;
    for (std::size_t i = 1; i <= n; ++i) {
        names.push_back(std::to_string(i));
    }
    return names;
}

Names joined(std::initializer_list<Names> lists) {
    Names all;
    for (const auto& list : lists) {
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

const Names LEVEL_KEYS = {"1", "2",  "3",  "4",  "5",      "6",      "7",      "8",
                          "9", "10", "11", "12", "1_2_10", "3_6_12", "4_5_11", "7_8_9"};
const Names METALS = {"bronze", "silver", "gold"};
const Names SPEEDS = {"slow", "medium", "fast"};
const Names COLOURS = numbers(5);
const Names ANSWERS = {"answer_box_yellow_1", "answer_box_yellow_2", "answer_box_yellow_3",
                       "answer_box_yellow_4"};

std::multimap<std::string, std::string>
placed(std::initializer_list<std::pair<std::string, Names>> keysAndPictures) {
    std::multimap<std::string, std::string> all;
    for (const auto& [key, pictures] : keysAndPictures) {
        for (const auto& picture : pictures) {
            all.emplace(key, picture);
        }
    }
    return all;
}

// What the race's folders hold beyond what every screen checks: the backdrops that others
// lie on, the frame that holds a panel's elements, and the cars, which drive across the
// whole screen along their lanes.
struct RaceFolder {
    Screen screen;
    Names backdrops{};
    std::optional<std::string> frame{};
    Names lanes{};
    // Two forms of one panel, never drawn together, each free to use the other's room.
    std::pair<Names, Names> forms{};
};

// newrecordpopup's buttons wear trophypopup's pictures.
const std::string FINAL_BUTTONS = "trophypopup/";

std::vector<RaceFolder> raceFolders() {
    return {
        {.screen = {.folder = "gameplay",
                    .pictureKeys = joined({{"background_10minute_home", "10_clock", "timer",
                                            "orvane_logo_button_default"},
                                           each("top_bar_x", LEVEL_KEYS),
                                           {"top_bar_practice"},
                                           each("question_circle_", COLOURS),
                                           each("answer_boxes_", COLOURS),
                                           each("timer_", SPEEDS, "_car"),
                                           // the player's place on the track before any race
                                           {"user_blue_fast_car"}}),
                    .buttonKeys = {"back_button_default", "help_button_default"},
                    .placeKeys = joined(
                        {{"back_button_txt", "10_00_countdown_txt", "question_number_question_txt",
                          "question_number_number_txt", "question_txt"},
                         ANSWERS,
                         each("user_blue_", SPEEDS, "_car")}),
                    .pictures = {"tick1", "cross1", "answer1"},
                    .touchKeys = ANSWERS,
                    .labels = {{"back_button_txt", "back_button_default"}},
                    .overNames = {{"back_button_default", "back_button_button_over"}},
                    .placedPictures =
                        placed({{"sunmark_txt", {"gameplay/sunmark_outline"}},
                                {"answer_box_yellow_1", {"gameplay/white_circle"}},
                                {"user_blue_slow_car",
                                 each("adduser/user_", {"blue", "pink"}, "_slow_car")},
                                {"user_blue_medium_car", {"adduser/user_yellow_medium_car"}},
                                {"user_blue_fast_car", {"adduser/user_black_fast_car"}}})},
         .backdrops = joined({{"background_10minute_home", "timer"},
                              each("question_circle_", COLOURS),
                              each("answer_boxes_", COLOURS)}),
         .lanes = joined({each("timer_", SPEEDS, "_car"), each("user_blue_", SPEEDS, "_car")})},
        {.screen = {.folder = "raceintopopup",
                    .pictureKeys = joined({each("", METALS, "_intro"),
                                           each("timer_", SPEEDS, "_car_intro"),
                                           {"practice_intro"}}),
                    .buttonKeys = {"go_button_default"},
                    .placeKeys = joined({{"go_txt", "time_to_beat_txt", "time_txt", "in_order_txt",
                                          "random_txt", "missing_numbers_txt", "practice_txt",
                                          "practice_line_txt", "practice_note_txt"},
                                         each("round_", {"1", "2", "3"}, "_txt"),
                                         each("x", LEVEL_KEYS, "_txt")}),
                    .labels = {{"go_txt", "go_button_default"}},
                    .placedPictures = placed(
                        {{"bronzeline",
                          each("raceintopopup/", joined({METALS, {"practice"}}), "_pop_up_frame")},
                         {"X1", each("raceintopopup/X", LEVEL_KEYS)}})},
         .backdrops = {"bronzeline"},
         .frame = "bronzeline",
         .forms = {joined({{"X1", "in_order_txt", "random_txt", "missing_numbers_txt"},
                           each("round_", {"1", "2", "3"}, "_txt"),
                           each("x", LEVEL_KEYS, "_txt")}),
                   {"practice_txt", "practice_line_txt", "practice_note_txt"}}},
        {.screen = {.folder = "practiceend",
                    .pictureKeys = {"practice_frame"},
                    .buttonKeys = {"again_button_default", "home_button_default"},
                    .placeKeys = {"title_txt", "right_title_txt", "again_title_txt", "right_area",
                                  "again_area", "again_txt", "home_txt"},
                    .pictures = {"fact_right", "fact_again"},
                    .touchKeys = {"again_button_default", "home_button_default"},
                    .labels = {{"again_txt", "again_button_default"},
                               {"home_txt", "home_button_default"}}},
         .backdrops = {"practice_frame"},
         .frame = "practice_frame"},
        {.screen = {.folder = "startpopup",
                    .pictureKeys = {"silverline"},
                    .buttonKeys = {"round2_pop_up_car_button_default"},
                    .placeKeys = {"play_game_txt", "10mins_start-txt", "10mins_start-2-txt"},
                    .labels = {{"play_game_txt", "round2_pop_up_car_button_default"}}},
         .backdrops = {"silverline"},
         .frame = "silverline"},
        {.screen = {.folder = "tenminendpopup",
                    .pictureKeys = {"silverline"},
                    .buttonKeys = {"play_again_button_default", "next_game_button_default"},
                    .placeKeys = {"10_min_end_txt", "10_min_end_carry_on_txt", "home_txt",
                                  "continue_txt"},
                    .labels = {{"continue_txt", "play_again_button_default"},
                               {"home_txt", "next_game_button_default"}}},
         .backdrops = {"silverline"},
         .frame = "silverline"},
        {.screen = {.folder = "popup",
                    .pictureKeys = {"bronze_pop_up_frame"},
                    .buttonKeys = {"close_button_default", "round1_pop_up_car_button_default"},
                    .placeKeys = {"congratulations_txt", "play_game_txt", "through_to_round_2_txt"},
                    .labels = {{"play_game_txt", "round1_pop_up_car_button_default"}}},
         .backdrops = {"bronze_pop_up_frame"},
         .frame = "bronze_pop_up_frame"},
        {.screen = {.folder = "didnotwinpopup",
                    .pictureKeys = {"bronze_pop_up_frame", "play_again_button_default"},
                    .buttonKeys = {"next_game_button_default", "close_button_default"},
                    .placeKeys = {"unlucky_txt", "you_didnt_win_txt", "hints_tips_txt",
                                  "try_again_txt"},
                    .touchKeys = {"play_again_button_default"},
                    .labels = {{"try_again_txt", "play_again_button_default"},
                               {"hints_tips_txt", "next_game_button_default"}},
                    .placedPictures =
                        placed({{"background_homehelp", each("didnotwinpopup/challenges_help_",
                                                             numbers(LEVEL_KEYS.size()))}})},
         // The hint covers the whole screen on purpose, above the overlay.
         .backdrops = {"bronze_pop_up_frame", "background_homehelp"},
         .frame = "bronze_pop_up_frame"},
        {.screen =
             {.folder = "newrecordpopup",
              .pictureKeys = {"bronze_pop_up_frame", "chequered_flag", "splash"},
              .placeKeys = {"new_record_txt", "play_again_txt", "next_game_txt"},
              .touchKeys = {"close_button_default", "play_pop_red_outline_small_button_default",
                            "next_pop_red_outline_small_button_default"},
              .labels = {{"play_again_txt", "play_pop_red_outline_small_button_default"},
                         {"next_game_txt", "next_pop_red_outline_small_button_default"}},
              .placedPictures = placed(
                  {{"wow_txt", {"newrecordpopup/wow_txt_outline"}},
                   {"close_button_default",
                    each(FINAL_BUTTONS, {"close_button_default", "close_button_over"})},
                   {"play_pop_red_outline_small_button_default",
                    each(FINAL_BUTTONS, {"play_again_button_default", "play_again_button_over"})},
                   {"next_pop_red_outline_small_button_default",
                    each(FINAL_BUTTONS, {"next_game_button_default", "next_game_button_over"})}})},
         .backdrops = {"bronze_pop_up_frame", "splash"},
         .frame = "bronze_pop_up_frame"},
        {.screen =
             {.folder = "trophypopup",
              .pictureKeys =
                  joined({{"bronze_pop_up_frame", "splash"}, each("well_done_", METALS)}),
              .buttonKeys = {"close_button_default"},
              .placeKeys =
                  joined({{"play_again_txt", "next_game_txt"}, each("youve_won_", METALS, "_txt")}),
              .touchKeys = {"play_pop_red_outline_small_button_default",
                            "next_pop_red_outline_small_button_default"},
              .labels = {{"play_again_txt", "play_pop_red_outline_small_button_default"},
                         {"next_game_txt", "next_pop_red_outline_small_button_default"}},
              .placedPictures = placed(
                  {{"bronze_pop_up_frame", each("trophypopup/", METALS, "_pop_up_frame")},
                   {"well_done_txt", {"trophypopup/well_done_txt_outline"}},
                   {"play_pop_red_outline_small_button_default",
                    each(FINAL_BUTTONS, {"play_again_button_default", "play_again_button_over"})},
                   {"next_pop_red_outline_small_button_default",
                    each(FINAL_BUTTONS, {"next_game_button_default", "next_game_button_over"})}})},
         .backdrops = {"bronze_pop_up_frame", "splash"},
         .frame = "bronze_pop_up_frame"},
        {.screen = {.folder = "racehelp", .pictureKeys = {"background_racehelp"}}},
    };
}

class RaceSideAssets : public ::testing::TestWithParam<RaceFolder> {};

TEST_P(RaceSideAssets, HoldEveryKeyAndPictureTheirScreenNeeds) {
    checkScreen(GetParam().screen);
}

// Two elements may share a place only when one is the backdrop of the other, a label sits in
// its button, they are one element in its forms (the three round labels, say), or they
// belong to two forms of the panel never drawn together. A panel's
// elements lie on its frame, and the cars' lanes run clear across the screen.
TEST_P(RaceSideAssets, LayNothingOnAnythingByAccident) {
    const RaceFolder& f = GetParam();
    SCOPED_TRACE(f.screen.folder);
    auto rects = layoutOf(f.screen.folder);
    if (f.screen.folder == "gameplay") {
        rects["the sound button (home's)"] = layoutOf("home").at("sound_on_button_default");
    }
    for (const auto& lane : f.lanes) {
        rects.at(lane).x = 0;
        rects.at(lane).w = 570;
    }
    const auto isBackdrop = [&](const std::string& key) {
        return std::find(f.backdrops.begin(), f.backdrops.end(), key) != f.backdrops.end();
    };
    const auto labelOf = [&](const std::string& label, const std::string& button) {
        const auto it = f.screen.labels.find(label);
        return it != f.screen.labels.end() && it->second == button;
    };
    const auto in = [](const Names& names, const std::string& key) {
        return std::find(names.begin(), names.end(), key) != names.end();
    };
    const auto apart = [&](const std::string& x, const std::string& y) {
        const auto& [one, other] = f.forms;
        return (in(one, x) && in(other, y)) || (in(other, x) && in(one, y));
    };
    for (auto a = rects.begin(); a != rects.end(); ++a) {
        if (f.frame && !isBackdrop(a->first)) {
            EXPECT_TRUE(rects.at(*f.frame).contains(a->second))
                << a->first << " lies off the frame " << *f.frame;
        }
        for (auto b = std::next(a); b != rects.end(); ++b) {
            if (isBackdrop(a->first) || isBackdrop(b->first) || a->second == b->second ||
                labelOf(a->first, b->first) || labelOf(b->first, a->first) ||
                apart(a->first, b->first)) {
                continue;
            }
            EXPECT_FALSE(a->second.overlaps(b->second)) << a->first << " overlaps " << b->first;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, RaceSideAssets, ::testing::ValuesIn(raceFolders()),
                         [](const auto& info) { return info.param.screen.folder; });

// The tick and the cross are drawn at fixed sizes, so their pictures must have those shapes.
TEST(RaceSideAssets, MarksHaveTheirFixedSizes) {
    const Rect tick{0, 0, 62, 44}, cross{0, 0, 66, 54};
    checkShape("tick1", tick, pngSize(assetDir() / "gameplay/tick1.png"));
    checkShape("cross1", cross, pngSize(assetDir() / "gameplay/cross1.png"));
}

const std::vector<TextCase> TEXTS = {
    {"gameplay", "back_button_txt", "BACK", "Futura-Medium", 6},
    {"gameplay", "10_00_countdown_txt", "00:00", "DigitaldreamFatNarrow", 17},
    {"gameplay", "question_number_question_txt", "Question", "Futura-Medium", 14},
    {"gameplay", "question_number_number_txt", "13", "Futura-Medium", 14},
    {"gameplay", "question_txt", "? x 12 = 144", "Helvetica", 21},
    {"gameplay", "question_txt", "12 x 12 =", "Helvetica", 21},
    {"gameplay", "answer_box_yellow_1", "149", "Helvetica", 20.5f},
    {"raceintopopup", "go_txt", "GO", "Futura-Medium", 26},
    {"raceintopopup", "time_to_beat_txt", "Time to beat", "Futura-Medium", 26},
    {"raceintopopup", "time_txt", "1:15", "Futura-Medium", 28},
    {"raceintopopup", "in_order_txt", "In Order", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "random_txt", "Random", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "missing_numbers_txt", "Missing Number", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "round_3_txt", "Round 3", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "x12_txt", "x12", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "x1_2_10_txt", "x 1, 2, 10", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "x3_6_12_txt", "x 3, 6, 12", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "x4_5_11_txt", "x 4, 5, 11", "Futura-CondensedExtraBold", 26},
    {"raceintopopup", "x7_8_9_txt", "x 7, 8, 9", "Futura-CondensedExtraBold", 26},
    {"startpopup", "play_game_txt", "Play game", "Futura-Medium", 26},
    {"startpopup", "10mins_start-txt", "Your 10 minutes of racing starts ...",
     "Futura-CondensedExtraBold", 26},
    {"startpopup", "10mins_start-2-txt", "NOW!", "Futura-CondensedExtraBold", 26},
    {"tenminendpopup", "10_min_end_txt", "You've completed 10 minutes of racing.",
     "Futura-CondensedExtraBold", 24},
    {"tenminendpopup", "10_min_end_carry_on_txt", "Want to keep racing?",
     "Futura-CondensedExtraBold", 24},
    {"tenminendpopup", "home_txt", "Home", "Futura-Medium", 24},
    {"tenminendpopup", "continue_txt", "Continue", "Futura-Medium", 24},
    {"popup", "congratulations_txt", "Congratulations!", "Futura-CondensedExtraBold", 24},
    {"popup", "play_game_txt", "Play Game", "Futura-Medium", 24},
    {"popup", "through_to_round_2_txt", "You're through to round 3", "Futura-Medium", 24},
    {"didnotwinpopup", "unlucky_txt", "Unlucky!", "Futura-CondensedExtraBold", 28},
    {"didnotwinpopup", "you_didnt_win_txt", "You didn't win this time", "Futura-Medium", 28},
    {"didnotwinpopup", "hints_tips_txt", "Hint", "Futura-Medium", 26},
    {"didnotwinpopup", "try_again_txt", "Try again", "Futura-Medium", 26},
    {"newrecordpopup", "new_record_txt", "You've set a new record!", "Futura-Medium", 28},
    {"newrecordpopup", "play_again_txt", "Play again", "Futura-Medium", 26},
    {"newrecordpopup", "next_game_txt", "New game", "Futura-Medium", 26},
    {"trophypopup", "youve_won_bronze_txt", "You've won bronze!", "Futura-Medium", 28},
    {"trophypopup", "youve_won_silver_txt", "You've won silver!", "Futura-Medium", 28},
    {"trophypopup", "youve_won_gold_txt", "You've won gold!", "Futura-Medium", 28},
    {"trophypopup", "play_again_txt", "Play again", "Futura-Medium", 26},
    {"trophypopup", "next_game_txt", "Next game", "Futura-Medium", 26},
    {"trophypopup", "next_game_txt", "New Game", "Futura-Medium", 26},
};

TEST(RaceSideAssets, EveryTextFitsItsBoxOnTheSmallestContentArea) {
    checkTextsFit(TEXTS);
}

} // namespace
} // namespace tgp::assets
