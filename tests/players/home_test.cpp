#include "PlayersGame.hpp"

#include "players/profiles.hpp"
#include "shell/conf.hpp"
#include "shell/sound.hpp"

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr const char* NAV = "audio/Navbuttons_mono.wav";

class HomeTest : public PlayersGame {
  protected:
    ImageButton& tableButton(int level) {
        const std::string key =
            level <= 12 ? "x" + std::to_string(level)
                        : std::vector<std::string>{"x1_2_10", "x3_6_12", "x4_5_11",
                                                   "x7_8_9"}[static_cast<std::size_t>(level - 13)];
        auto* button = dynamic_cast<ImageButton*>(inScene(key + "_button_default"));
        EXPECT_NE(button, nullptr) << key;
        return *button;
    }
    ScrollArea& strip() { return *dynamic_cast<ScrollArea*>(inScene("scroller")); }
    // Brings the button into the strip's window and taps it.
    void tapTable(int level) {
        ImageButton& button = tableButton(level);
        strip().setScrollX(button.x() - strip().width() / 2);
        game().tapObject(button);
        game().settle();
    }
    // Trophy picture names in the strip with the level of the button each lies under.
    std::vector<std::pair<std::string, int>> trophies() {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& child : strip().children()) {
            if (child->name.ends_with("_trophy")) {
                for (int level = 1; level <= 16; ++level) {
                    const ImageButton& b = tableButton(level);
                    if (child->x() >= b.x() && child->x() < b.x() + b.width() &&
                        child->y() > b.y()) {
                        out.emplace_back(child->name, level);
                    }
                }
            }
        }
        return out;
    }
    // Away to help and back without params, as a child does.
    void revisit() {
        tapKey("home", "help_button_default");
        ASSERT_EQ(game().scene(), "homehelp");
        game().scenes().gotoScene(ScreenId::home, Effect::Fade, 100);
        game().settle();
    }
    long count(const std::vector<std::string>& all, const std::string& one) {
        return std::count(all.begin(), all.end(), one);
    }
};

TEST_F(HomeTest, FirstRunShowsThePlaceholderAndEveryTableTouchAsksForAPlayer) {
    EXPECT_EQ(game().scene(), "home");
    EXPECT_EQ(homeName(), "User Name");
    EXPECT_EQ(homeCar(), "home/user_blue_slow_car.png");
    EXPECT_EQ(textIn(inScene("10_00_countdown_txt")), "00:00");
    EXPECT_THAT(trophies(), IsEmpty());

    // One touch, held and wandering across the strip, asks once and goes nowhere.
    const Rect r = tableButton(3).screenRect();
    game().press(r.x + r.w / 2, r.y + r.h / 2);
    game().move(r.x + r.w / 2 + 30, r.y + r.h / 2);
    game().release(r.x + r.w / 2 + 30, r.y + r.h / 2);
    game().settle();
    EXPECT_EQ(game().overlay(), "appstartpopup");
    EXPECT_EQ(count(game().sounds(), NAV), 1);
    EXPECT_EQ(game().scene(), "home");

    tapKey("appstartpopup", "close_button_default");
    EXPECT_EQ(game().overlay(), "");
    tapTable(1);
    EXPECT_EQ(game().overlay(), "appstartpopup");
    EXPECT_EQ(count(game().sounds(), NAV), 3); // close, then the second touch

    tapKey("appstartpopup", "round2_pop_up_car_button_default");
    EXPECT_EQ(game().overlay(), "adduser");
}

TEST_F(HomeTest, ChangeButtonWithoutAPlayerOpensTheAddOverlay) {
    tapKey("home", "change_user_button_default");
    EXPECT_EQ(game().overlay(), "adduser");
    EXPECT_THAT(game().sounds(), ElementsAre(NAV));
}

TEST_F(HomeTest, TheLastPlayerAddedIsCurrentAfterARestart) {
    addPlayer("A");
    addPlayer("B", 1);
    addPlayer("C", 2);
    EXPECT_EQ(homeName(), "C");
    restart();
    EXPECT_EQ(homeName(), "C");
    EXPECT_EQ(homeCar(), "home/user_cyan_slow_car.png");
}

// The player home shows changes only when a child chooses another, and the next run
// starts with the player this one ended with.
TEST_F(HomeTest, ThePlayerOnShowStaysUntilAnotherIsChosen) {
    addPlayer("A");
    addPlayer("B", 1);
    addPlayer("C", 2);
    std::filesystem::remove(game().dataDir().path() / "changeUserLayout.json");
    restart(); // no remembered player: the last added
    ASSERT_EQ(homeName(), "C");
    openAddUser();
    fillAddUser("A"); // a taken name: choosing A
    EXPECT_EQ(homeName(), "A");
    revisit();
    EXPECT_EQ(homeName(), "A");
    tapTable(3);
    tapKey("raceSelection", "back_button_default");
    EXPECT_EQ(homeName(), "A");
    restart();
    EXPECT_EQ(homeName(), "A");
    EXPECT_EQ(homeCar(), "home/user_black_slow_car.png");
}

TEST_F(HomeTest, AnOldRememberedPlayerDoesNotReplaceThePlayerOnShow) {
    addPlayer("A");
    addPlayer("B", 1);
    addPlayer("C", 2);
    saveRememberedPlayer(game().platform(), PlayerChoice{"A", "user_black_slow_car"});
    restart();
    const std::string shown = homeName();
    // Delete asked and kept, then New User closed: nobody was chosen.
    tapKey("home", "change_user_button_default");
    tapKey("changeuser", "red_button_default");
    tapKey("deleteuser", "green_button_default");
    tapKey("changeuser", "purple_button_default");
    tapKey("adduser", "close_button_default");
    EXPECT_EQ(homeName(), shown);
    revisit();
    EXPECT_EQ(homeName(), shown);
    // The player the file names when the one on show is deleted stays the next run's.
    tapKey("home", "change_user_button_default");
    for (const auto& player : db().getUsers()) {
        if (player.user_name == shown) {
            break;
        }
        game().tapKey("changeuser", "right_arrow_button_default");
    }
    tapKey("changeuser", "red_button_default");
    tapKey("deleteuser", "red_button_default");
    tapKey("changeuser", "purple_button_default");
    tapKey("adduser", "close_button_default");
    const std::string next = homeName();
    EXPECT_NE(next, shown);
    restart();
    EXPECT_EQ(homeName(), next);
}

TEST_F(HomeTest, TheTuneGoesOnWhenHomeComesBackFromItsOwnOverlays) {
    addPlayer("Ann");
    const auto tune = [&] { return game().platform().streams[MUSIC_CHANNEL]; };
    const int starts = tune().starts;
    ASSERT_TRUE(tune().playing);
    const std::vector<std::pair<const char*, std::function<void()>>> returns = {
        {"the maker's overlay",
         [&] {
             tapKey("home", "orvane_logo_button_default");
             ASSERT_EQ(game().overlay(), "helpoverlay");
             // Its close button goes home, a re-entry.
             game().scenes().gotoScene(ScreenId::home, Effect::Fade, 400);
             game().settle();
         }},
        {"add player closed",
         [&] {
             openAddUser();
             tapKey("adduser", "close_button_default");
         }},
        {"a player added", [&] { addPlayer("Ben"); }},
        {"a player chosen",
         [&] {
             tapKey("home", "change_user_button_default");
             tapKey("changeuser", "green_button_default");
         }},
    };
    for (const auto& [name, back] : returns) {
        SCOPED_TRACE(name);
        back();
        EXPECT_EQ(game().scene(), "home");
        EXPECT_EQ(tune().starts, starts);
        EXPECT_TRUE(tune().playing);
    }
    // From another scene the tune starts again.
    tapTable(2);
    EXPECT_EQ(tune().starts, starts + 1); // race selection's own
    tapKey("raceSelection", "back_button_default");
    EXPECT_EQ(tune().starts, starts + 2); // race selection's own, then home's
    EXPECT_TRUE(tune().playing);
}

TEST_F(HomeTest, TableReleaseOpensRaceSelectionForThePlayerAndLevel) {
    addPlayer("Ann");
    const struct {
        int level;
        std::string event;
    } cases[] = {{7, "Race selection 7"},
                 {9, "Race selection 9"},
                 {14, "Race selection 3, 6, 12"},
                 {15, "Race selection 4, 5, 11"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        tapTable(c.level);
        ASSERT_EQ(game().scene(), "raceSelection");
        EXPECT_EQ(game().events().back(), c.event);
        EXPECT_EQ(game().sounds().back(), NAV);
        tapKey("raceSelection", "back_button_default");
        ASSERT_EQ(game().scene(), "home");
    }
    EXPECT_EQ(homeName(), "Ann");
}

TEST_F(HomeTest, AKeptSceneOutOfSightHoldsNoPixelsAndGetsThemBackWhenShown) {
    addPlayer("Ann");
    HeadlessPlatform& device = game().platform();
    const auto resident = [&device](const std::string& file) {
        const auto all = device.residentPictures();
        return std::find(all.begin(), all.end(), file) != all.end();
    };
    const auto drawn = [&device] {
        std::vector<std::string> files;
        for (const auto& call : device.lastFrame) {
            if (call.kind == HeadlessPlatform::DrawCall::Kind::Image) {
                files.push_back(call.source);
            }
        }
        return files;
    };
    const auto* background = dynamic_cast<Picture*>(inScene("background_homescreen"));
    ASSERT_NE(background, nullptr);
    const std::string homeFile = background->image()->source();
    EXPECT_TRUE(resident(homeFile));

    tapTable(3);
    ASSERT_EQ(game().scene(), "raceSelection");
    EXPECT_FALSE(resident(homeFile)) << "home is kept, but not its pixels";
    for (const std::string& file : drawn()) {
        EXPECT_TRUE(resident(file)) << file;
    }
    EXPECT_LT(device.residentPictures().size(), static_cast<std::size_t>(device.pictureLoads));

    const int loads = device.pictureLoads;
    tapKey("raceSelection", "back_button_default");
    ASSERT_EQ(game().scene(), "home");
    EXPECT_TRUE(resident(homeFile));
    EXPECT_THAT(drawn(), Contains(homeFile)) << "home shows its background again";
    EXPECT_GT(device.pictureLoads, loads);
    EXPECT_EQ(homeName(), "Ann") << "the scene's state stayed";
}

TEST_F(HomeTest, ADragAcrossTheStripScrollsItAndStartsNoRace) {
    addPlayer("Ann");
    const Rect r = tableButton(2).screenRect();
    const float y = r.y + r.h / 2;
    game().drag(r.x + r.w / 2, y, r.x + r.w / 2 - 120, y);
    game().settle();
    EXPECT_EQ(game().scene(), "home");
    EXPECT_GT(strip().scrollX(), 100);
    EXPECT_THAT(game().events(), Not(Contains("Race selection 2")));

    // A wobble within the threshold is still a press.
    const Rect b = tableButton(4).screenRect();
    game().press(b.x + b.w / 2, b.y + b.h / 2);
    game().move(b.x + b.w / 2 + 4, b.y + b.h / 2 + 4);
    game().release(b.x + b.w / 2 + 4, b.y + b.h / 2 + 4);
    game().settle();
    EXPECT_EQ(game().scene(), "raceSelection");
}

TEST_F(HomeTest, TheStripScrollsToItsLastTableAndNoFurther) {
    const float contentWidth = game().ctx().conf.contentWidth;
    const float firstLeft = tableButton(1).screenRect().x;
    ASSERT_GT(firstLeft, 0);
    strip().setScrollX(1e6f);
    const Rect last = tableButton(16).screenRect();
    EXPECT_NEAR(contentWidth - (last.x + last.w), firstLeft, 0.01);
}

TEST_F(HomeTest, TrophiesLieUnderTheirButtonsWithTheBestMedalOnly) {
    addPlayer("Ann");
    race("Ann", 7, "InOrder", 3);
    race("Ann", 7, "Missing", 3);
    race("Ann", 13, "InOrder", 3);
    race("Ann", 16, "Random", 3);
    race("Ann", 5, "InOrder", 2); // no final, no trophy
    race("Ben", 9, "Missing", 3); // someone else's
    revisit();
    EXPECT_THAT(trophies(), ElementsAre(std::pair<std::string, int>{"gold_trophy", 7},
                                        std::pair<std::string, int>{"bronze_trophy", 13},
                                        std::pair<std::string, int>{"silver_trophy", 16}));
    // Placed by the fixed design-unit rule, in the strip's own units.
    const Conf& conf = game().ctx().conf;
    const DisplayObject* gold = strip().findByName("gold_trophy");
    EXPECT_FLOAT_EQ(gold->x(), 7 * 103 * conf.CONTENT_SCALE_X - 64);
    EXPECT_FLOAT_EQ(gold->y(), 205 * conf.CONTENT_SCALE_Y);
    EXPECT_FLOAT_EQ(gold->width(), 61 * conf.CONTENT_SCALE_X);
    EXPECT_FLOAT_EQ(tableButton(7).x(), 7 * 103 * conf.CONTENT_SCALE_X - 68);
}

TEST_F(HomeTest, RacingTimeIsTheStoredTotal) {
    addPlayer("Ann");
    db().setGameTimer("Ann", 605);
    revisit();
    EXPECT_EQ(textIn(inScene("10_00_countdown_txt")), "10:05");
}

TEST_F(HomeTest, WhileAnOverlayIsOpenTablesAndPromotionDoNothingAndHelpStays) {
    addPlayer("Ann");
    addPlayer("Ben");
    tapKey("home", "change_user_button_default");
    tapKey("changeuser", "red_button_default"); // the delete overlay lets touches through
    ASSERT_EQ(game().overlay(), "deleteuser");
    const auto sounds = game().sounds().size();
    const auto events = game().events().size();

    ImageButton& table = tableButton(1);
    game().tapObject(table);
    game().settle();
    EXPECT_EQ(game().scene(), "home");
    EXPECT_EQ(game().overlay(), "deleteuser");
    EXPECT_EQ(game().sounds().size(), sounds);

    tapKey("home", "sunmark_button_default");
    EXPECT_EQ(game().overlay(), "deleteuser");
    EXPECT_EQ(game().events().size(), events);

    tapKey("home", "help_button_default");
    EXPECT_EQ(game().scene(), "home");
    EXPECT_EQ(game().events().back(), "Help");
    EXPECT_EQ(game().sounds().back(), NAV);
}

TEST_F(HomeTest, OtherControlsWithNoOverlayShown) {
    tapKey("home", "sunmark_button_default");
    EXPECT_EQ(game().overlay(), "market");
    EXPECT_EQ(game().events().back(), "Marketing - Sunmark");
    game().scenes().hideOverlay();
    game().settle();

    tapKey("home", "orvane_logo_button_default");
    EXPECT_EQ(game().overlay(), "helpoverlay");
    EXPECT_EQ(game().events().back(), "About Orvane");
    EXPECT_THAT(game().sounds(), IsEmpty()); // neither plays a sound
    game().scenes().hideOverlay();
    game().settle();

    tapKey("home", "help_button_default");
    EXPECT_EQ(game().scene(), "homehelp");
}

TEST_F(HomeTest, BackFromRaceSelectionKeepsTheCarShown) {
    addPlayer("Ann", 0);
    addPlayer("Ann", 5); // the name is taken: Ann stays, shown with the car just chosen
    EXPECT_EQ(homeCar(), "home/user_magenta_slow_car.png");
    tapTable(2);
    tapKey("raceSelection", "back_button_default");
    EXPECT_EQ(homeName(), "Ann");
    EXPECT_EQ(homeCar(), "home/user_magenta_slow_car.png");
}

TEST_F(HomeTest, TheStripIsRebuiltOnEveryVisit) {
    addPlayer("Ann");
    revisit();
    revisit();
    EXPECT_EQ(game().findAll("scroller").size(), 1u);
    EXPECT_EQ(game().findAll("images/maskRight.png").size(), 2u);
    EXPECT_EQ(game().findAll("x7_button_default").size(), 1u);
}

} // namespace
} // namespace tgp::test
