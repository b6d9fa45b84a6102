// Every text the game places from the catalogue, in every language, measured in the game's
// own fonts on the smallest content area against its layout box, set as the game sets it
// (shell/fit.hpp, in its room by shell/factory.hpp): it must fit without going below half
// its size. The nine wide capitals
// a name may be stand in for the longest name.

#include "LayoutCheck.hpp"

#include "platform/headless/HeadlessFolders.hpp"
#include "platform/sdl/SdlPlatform.hpp"
#include "shell/Catalogue.hpp"
#include "shell/factory.hpp"
#include "shell/fit.hpp"
#include "shell/language.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace tgp::assets {
namespace {

struct Placed {
    const char* folder;
    const char* key;
    const char* english; // a message of the catalogue, or a name
    const char* font;
    float size;
    bool centred = false;
};

const char* const futura = "Futura-Medium";
const char* const condensed = "Futura-CondensedExtraBold";
const char* const helveticaBold = "Helvetica-Bold";
const char* const wideName = "WWWWWWWWW";

const std::vector<Placed> placed = {
    {"home", "user_name_txt", "User Name", futura, 16},
    {"home", "user_name_txt", wideName, futura, 16},
    {"home", "change_txt", "Change", futura, 12, true},
    {"adduser", "new_user_txt", "New User", condensed, 26},
    {"adduser", "ok_txt", "OK", futura, 15.5f},
    {"changeuser", "new_user_txt", "New User", futura, 14.5f},
    {"changeuser", "delete_txt", "Delete", futura, 15.5f},
    {"changeuser", "ok_txt", "OK", futura, 15.5f},
    {"deleteuser", "keep_txt", "Keep", futura, 15.5f},
    {"changeuser", "change_user_txt", "Change User", condensed, 26},
    {"deleteuser", "change_user_txt", "Are you sure you want to delete this user?", condensed, 20},
    {"deleteuser", "user_name_txt", wideName, futura, 30, true},
    {"appstartpopup", "oops_txt", "Oops!", condensed, 28},
    {"didnotwinpopup", "unlucky_txt", "Unlucky!", condensed, 28},
    {"didnotwinpopup", "you_didnt_win_txt", "You didn't win this time", futura, 28},
    {"didnotwinpopup", "hints_tips_txt", "Hint", futura, 26, true},
    {"didnotwinpopup", "try_again_txt", "Try again", futura, 26},
    {"popup", "congratulations_txt", "Congratulations!", condensed, 24},
    {"popup", "play_game_txt", "Play Game", futura, 24},
    {"popup", "through_to_round_2_txt", "You're through to round {n}", futura, 24},
    {"newrecordpopup", "new_record_txt", "You've set a new record!", futura, 28},
    {"newrecordpopup", "play_again_txt", "Play again", futura, 26},
    {"newrecordpopup", "next_game_txt", "New game", futura, 26},
    {"trophypopup", "youve_won_bronze_txt", "You've won bronze!", futura, 28},
    {"trophypopup", "youve_won_silver_txt", "You've won silver!", futura, 28},
    {"trophypopup", "youve_won_gold_txt", "You've won gold!", futura, 28},
    {"trophypopup", "next_game_txt", "Next game", futura, 26},
    {"raceSelection", "back_button_txt", "BACK", futura, 6},
    {"raceSelection", "round_1_txt", "Round {n}", futura, 10, true},
    {"raceSelection", "best_time_txt", "best time", futura, 10},
    {"raceSelection", "play_bronze_txt", "PLAY", condensed, 17},
    {"gameplay", "question_number_question_txt", "Question", futura, 14},
    {"gameplay", "back_button_txt", "BACK", futura, 6},
    {"raceintopopup", "go_txt", "GO", futura, 26},
    {"raceintopopup", "time_to_beat_txt", "Time to beat", futura, 26},
    {"raceintopopup", "round_1_txt", "Round {n}", condensed, 26},
    {"raceintopopup", "practice_txt", "Practice", condensed, 26},
    {"raceintopopup", "practice_line_txt", "Your tricky facts", futura, 22},
    {"raceintopopup", "practice_note_txt", "Missed or slow ones come back later.", futura, 18},
    {"startpopup", "play_game_txt", "Play game", futura, 26},
    {"startpopup", "10mins_start-txt", "Your 10 minutes of racing starts ...", condensed, 26},
    {"startpopup", "10mins_start-2-txt", "NOW!", condensed, 26},
    {"tenminendpopup", "10_min_end_txt", "You've completed 10 minutes of racing.", condensed, 24},
    {"tenminendpopup", "10_min_end_carry_on_txt", "Want to keep racing?", condensed, 24},
    {"tenminendpopup", "home_txt", "Home", futura, 24},
    {"tenminendpopup", "continue_txt", "Continue", futura, 24},
    {"parentscorner", "title_txt", "Parents' corner", helveticaBold, 15},
    {"parentscorner", "child_name_txt", wideName, helveticaBold, 13, true},
    {"parentscorner", "hardest_title_txt", "Practise these", helveticaBold, 10},
    {"parentscorner", "trophies_title_txt", "Trophies", helveticaBold, 10},
};

class TextsFit : public ::testing::Test {
  protected:
    static constexpr float WIDTH = 480, HEIGHT = 300;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlOptions options;
        options.dataDir = documents.path().string();
        options.packageDir = assetDir().string();
        platform = std::make_unique<SdlPlatform>(options);
        platform->setContentSize(WIDTH, HEIGHT);
        folders = std::make_unique<HeadlessFolders>(assetDir().string(), documents.path().string());
    }

    struct Fitted {
        FittedText text;
        float boxW, boxH;
    };

    // The text set as newText sets it: in its entry, or centred in its room when wider.
    Fitted fitAsPlaced(const Placed& p, const std::string& shown) {
        LayoutTable layout;
        buildLayoutFromFile(*folders, p.folder, layout);
        const LayoutEntry& entry = layoutEntry(layout, p.key);
        const LayoutEntry room = textRoom(layout, p.key);
        const auto toBox = [](const LayoutEntry& e) {
            return Rect{0, 0, e.width * WIDTH / 570, e.height * HEIGHT / 320};
        };
        Rect box = toBox(entry);
        TextStyle style{p.font, p.size};
        float w = 0, h = 0;
        platform->measureText(shown, style, w, h);
        if (room.width > entry.width && !fitsWithin(w, 0, box.w, 0)) {
            box = toBox(room);
            style.align = Align::Center;
            style.boxWidth = box.w;
        } else if (p.centred) {
            style.align = Align::Center;
            style.boxWidth = box.w;
        }
        // As the game places it: the room the English text takes where it runs over.
        float boxW = box.w, boxH = box.h;
        platform->measureText(p.english, style, w, h);
        EXPECT_GT(w, 0) << "font " << p.font << " missing";
        if (!fitsWithin(w, h, boxW, boxH) && std::string(p.english) != wideName) {
            boxW = std::max(boxW, w);
            boxH = std::max(boxH, h);
        }
        return {fitText(*platform, shown, style, boxW, boxH), boxW, boxH};
    }

    test::TempDir documents;
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<HeadlessFolders> folders;
};

TEST_F(TextsFit, EveryPlacedTextOfEveryLanguageFitsItsBoxOnTheSmallestContentArea) {
    for (const Language& language : gameLanguages()) {
        const Catalogue words = Catalogue::load(*folders, language.code);
        float tightest = 1;
        std::string where;
        for (const Placed& p : placed) {
            const std::string shown = fill(words.tr(p.english), {{"n", "2"}});
            SCOPED_TRACE(std::string(language.code) + " " + p.folder + "/" + p.key + ": \"" +
                         shown + "\"");
            const Fitted fitted = fitAsPlaced(p, shown);
            EXPECT_TRUE(fitted.text.fits) << "spills at half its size";
            float w = 0, h = 0;
            platform->measureText(fitted.text.text, fitted.text.style, w, h);
            EXPECT_TRUE(fitsWithin(w, h, fitted.boxW, fitted.boxH)) << w << " x " << h;
            const float scale = fitted.text.style.size / p.size;
            EXPECT_GE(scale, smallestTextScale - 0.01f);
            if (scale < tightest) {
                tightest = scale;
                where = std::string(p.folder) + "/" + p.key;
            }
        }
        // The closing note's table reads these lines.
        std::cout << "tightest " << language.code << ": " << where << " at "
                  << static_cast<int>(tightest * 100 + 0.5f) << "%\n";
    }
}

// Arabic letters in their fallback face are small beside the Latin faces at one size: a
// button's word must not be fitted smaller still by the face's tall lines or by a box
// drawn round the English word. Each at least this share of its size.
TEST_F(TextsFit, ArabicLabelsStayReadable) {
    const Catalogue words = Catalogue::load(*folders, "ar");
    const struct {
        Placed label;
        float least;
    } cases[] = {
        {{"changeuser", "ok_txt", "OK", futura, 15.5f}, 1},
        {{"adduser", "ok_txt", "OK", futura, 15.5f}, 1},
        {{"changeuser", "delete_txt", "Delete", futura, 15.5f}, 1},
        {{"deleteuser", "keep_txt", "Keep", futura, 15.5f}, 1},
        {{"changeuser", "new_user_txt", "New User", futura, 14.5f}, 1},
        {{"home", "change_txt", "Change", futura, 12, true}, 1},
        {{"raceintopopup", "go_txt", "GO", futura, 26}, 1},
        {{"raceSelection", "play_bronze_txt", "PLAY", condensed, 17}, 1},
        {{"didnotwinpopup", "try_again_txt", "Try again", futura, 26}, 0.8f},
        {{"didnotwinpopup", "hints_tips_txt", "Hint", futura, 26, true}, 1},
        {{"parentscorner", "title_txt", "Parents' corner", helveticaBold, 15}, 1},
    };
    for (const auto& c : cases) {
        const std::string shown = words.tr(c.label.english);
        SCOPED_TRACE(std::string(c.label.folder) + "/" + c.label.key + ": \"" + shown + "\"");
        ASSERT_NE(shown, c.label.english) << "not translated";
        const Fitted fitted = fitAsPlaced(c.label, shown);
        EXPECT_TRUE(fitted.text.fits);
        EXPECT_GE(fitted.text.style.size, c.label.size * c.least - 0.01f);
    }
}

} // namespace
} // namespace tgp::assets
