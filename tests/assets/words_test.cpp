// The pictures with words, as the build draws them in every language: each is there, in
// every variant, and its words keep to their room (the measures tgp-artgen took of each
// line, in words-fit.json beside the contact sheets).

#include "shell/language.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace tgp {
namespace {

const fs::path PACKAGE = TGP_ASSET_DIR;
// Rounding in the measure.
constexpr double SLACK = 0.05;

// The child's and the grown-ups' pictures with words, each drawn in every language.
const char* const PICTURES[] = {
    "didnotwinpopup/challenges_help_1",
    "didnotwinpopup/challenges_help_2",
    "didnotwinpopup/challenges_help_3",
    "didnotwinpopup/challenges_help_4",
    "didnotwinpopup/challenges_help_5",
    "didnotwinpopup/challenges_help_6",
    "didnotwinpopup/challenges_help_7",
    "didnotwinpopup/challenges_help_8",
    "didnotwinpopup/challenges_help_9",
    "didnotwinpopup/challenges_help_10",
    "didnotwinpopup/challenges_help_11",
    "didnotwinpopup/challenges_help_12",
    "didnotwinpopup/challenges_help_13",
    "didnotwinpopup/challenges_help_14",
    "didnotwinpopup/challenges_help_15",
    "didnotwinpopup/challenges_help_16",
    "homehelp/background_homehelp",
    "racehelp/background_racehelp",
    "raceselectionhelp/background_race_selection_help",
    "home/race_me_outline",
    "home/choose_your_times_table_outline",
    "trophypopup/well_done_txt_outline",
    "newrecordpopup/wow_txt_outline",
    "gameplay/top_bar_practice",
    // for grown-ups
    "helpoverlay/parents_button_default",
    "parentscorner/export_button_default",
    "parentscorner/practise_button_default",
    "parentscorner/save_all_button_default",
    "parentscorner/load_all_button_default",
    "market/promo_screen_pop_1",
    "market/promo_screen_popYES",
    "orvanesunmark/promo_screen_pop_2",
};

json fitReport() {
    std::ifstream in(fs::path(TGP_SHEET_DIR) / "words-fit.json");
    return in ? json::parse(in) : json::object();
}

// The pressed partner the English picture has, if any: "a_default" -> "a_over".
std::string overOf(const std::string& picture) {
    const std::string stem = picture.substr(0, picture.rfind("_default"));
    for (const std::string& over : {stem + "_over", picture + "_over"}) {
        if (fs::exists(PACKAGE / (over + ".png"))) {
            return over;
        }
    }
    return {};
}

TEST(PicturesWithWords, EachIsDrawnInEveryLanguageAndEveryVariant) {
    for (const Language& language : gameLanguages()) {
        const std::string code = language.code;
        const fs::path dir = code == "en" ? PACKAGE : PACKAGE / "locale" / code;
        for (const std::string picture : PICTURES) {
            for (const std::string& name : {picture, overOf(picture)}) {
                for (const char* variant : {"", "@2x", "@4x"}) {
                    if (!name.empty()) {
                        EXPECT_TRUE(fs::exists(dir / (name + variant + ".png")))
                            << code << ": " << name << variant;
                    }
                }
            }
        }
    }
}

TEST(PicturesWithWords, EveryLineKeepsToItsRoomInEveryLanguage) {
    const json report = fitReport();
    ASSERT_TRUE(report.contains("en")) << "no words-fit.json: the pictures were not drawn";
    for (const Language& language : gameLanguages()) {
        const std::string code = language.code;
        for (const std::string picture : PICTURES) {
            SCOPED_TRACE(code + ": " + picture);
            ASSERT_TRUE(report.contains(code) && report[code].contains(picture));
            const json& shown = report[code][picture];
            const json& english = report["en"][picture]["lines"];
            const double height = shown["height"];
            ASSERT_EQ(shown["lines"].size(), english.size());
            bool drawn = false;
            for (std::size_t i = 0; i < english.size(); ++i) {
                const json& line = shown["lines"][i];
                SCOPED_TRACE(line["text"].get<std::string>());
                EXPECT_LE(line["width"].get<double>(), line["room"].get<double>() + SLACK);
                // Past the picture's edges no further than the English line reaches.
                EXPECT_GE(line["top"].get<double>(),
                          std::min(0.0, english[i]["top"].get<double>()) - SLACK);
                EXPECT_LE(line["bottom"].get<double>(),
                          std::max(height, english[i]["bottom"].get<double>()) + SLACK);
                if (code == "en") {
                    EXPECT_EQ(line["scale"].get<double>(), 1) << "English is drawn as it was";
                }
                drawn = drawn || line["width"].get<double>() > 0;
            }
            EXPECT_TRUE(drawn) << "no words at all";
        }
    }
}

} // namespace
} // namespace tgp
