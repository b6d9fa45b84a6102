#include "PlayersGame.hpp"

#include "players/profiles.hpp"
#include "shell/loadsave.hpp"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* NAV = "audio/Navbuttons_mono.wav";

class OverlaysTest : public PlayersGame {
  protected:
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& u : db().getUsers()) {
            out.push_back(u.user_name);
        }
        return out;
    }
    std::string overlayName() { return textIn(inOverlay("user_name_txt")); }
    std::string overlayCar() { return carIn(inOverlay("user_blue_medium_car_home")); }
    TextField* nameField() {
        Screen* overlay = game().scenes().currentOverlay();
        return overlay
                   ? dynamic_cast<TextField*>(overlay->nativeLayer().findByName("user_name_txt"))
                   : nullptr;
    }
    // Any text field left anywhere on the stage.
    bool anyTextField() {
        std::vector<DisplayObject*> all = game().findAll("user_name_txt");
        return std::any_of(all.begin(), all.end(),
                           [](DisplayObject* o) { return dynamic_cast<TextField*>(o); });
    }
    bool hasRacingTime(const std::string& name) { return !db().getGameTimer(name).empty(); }
    void openChangeUser() {
        tapKey("home", "change_user_button_default");
        ASSERT_EQ(game().overlay(), "changeuser");
    }
};

TEST_F(OverlaysTest, AddUserStartsOnTheFirstCarAndItsArrowsStopAtTheEnds) {
    openAddUser();
    EXPECT_EQ(overlayCar(), "home/user_black_slow_car.png");
    game().tapKey("adduser", "left_arrow_button_default");
    EXPECT_EQ(overlayCar(), "home/user_black_slow_car.png");
    for (int i = 0; i < 40; ++i) {
        game().tapKey("adduser", "right_arrow_button_default");
    }
    EXPECT_EQ(overlayCar(), "home/user_yellow_fast_car.png");
    EXPECT_THAT(game().sounds(), ElementsAre(NAV)); // the change button's; arrows are silent

    tapKey("adduser", "close_button_default");
    EXPECT_EQ(game().overlay(), "");
    EXPECT_FALSE(anyTextField());
    EXPECT_FALSE(game().platform().textInputActive);
    openAddUser();
    EXPECT_EQ(overlayCar(), "home/user_black_slow_car.png");
    ASSERT_NE(nameField(), nullptr);
    EXPECT_EQ(nameField()->text(), "");
}

TEST_F(OverlaysTest, OkWithAnEmptyNameKeepsTheOverlayOpenAndSilent) {
    openAddUser();
    const auto sounds = game().sounds().size();
    tapKey("adduser", "green_button_default");
    EXPECT_EQ(game().overlay(), "adduser");
    EXPECT_EQ(game().sounds().size(), sounds);
    EXPECT_THAT(names(), IsEmpty());
}

TEST_F(OverlaysTest, AddingAPlayerGoesHomeWithItAndLeavesNoField) {
    addPlayer("Ann", 3);
    EXPECT_THAT(names(), ElementsAre("Ann"));
    EXPECT_EQ(db().getUserDetails("Ann")->image_name, "user_green_slow_car");
    EXPECT_EQ(homeName(), "Ann");
    EXPECT_EQ(homeCar(), "home/user_green_slow_car.png");
    EXPECT_EQ(game().events().back(), "Add New user");
    EXPECT_FALSE(anyTextField());
    const auto file = loadTable(game().platform(), "changeUserLayout.json");
    EXPECT_EQ(*file, (nlohmann::json{{"user", "Ann"}, {"image", "user_green_slow_car"}}));
}

TEST_F(OverlaysTest, AnExistingNameAddsNoRowAndBecomesCurrentWithTheNewCar) {
    addPlayer("Ann");
    addPlayer("Ben", 1);
    addPlayer("Ann", 4);
    EXPECT_THAT(names(), ElementsAre("Ann", "Ben"));
    EXPECT_EQ(homeName(), "Ann");
    EXPECT_EQ(homeCar(), "home/user_lime_slow_car.png");
    EXPECT_EQ(db().getUserDetails("Ann")->image_name, "user_black_slow_car");
}

TEST_F(OverlaysTest, TypedNamesAreCutToNineBytesAndKeptAsTyped) {
    const struct {
        std::string typed, stored;
    } cases[] = {
        {"O'Neil", "O'Neil"},
        {"\"Zed\" ;--x", "\"Zed\" ;--"},
        {" Spaced ", " Spaced "},
        {"Marie-Zo\xC3\xA9", "Marie-Zo"},                     // the last letter would be split
        {"a\xE5\xA4\xAA\xE9\x83\x8E\xE8\x8A\xB1\xE5\xAD\x90", // 3-byte letters
         "a\xE5\xA4\xAA\xE9\x83\x8E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        openAddUser();
        game().tapKey("adduser", "user_name_txt");
        for (std::size_t i = 0; i < c.typed.size();) { // one character at a time
            std::size_t n = 1;
            while (i + n < c.typed.size() && (c.typed[i + n] & 0xC0) == 0x80) {
                ++n;
            }
            game().typeText(c.typed.substr(i, n));
            i += n;
        }
        EXPECT_EQ(nameField()->text(), c.stored);
        tapKey("adduser", "green_button_default");
        EXPECT_TRUE(db().getUserDetails(c.stored)) << "stored";
        EXPECT_EQ(homeName(), c.stored);
    }
    // Listed and deleted like any other.
    openChangeUser();
    EXPECT_EQ(overlayName(), "O'Neil");
    tapKey("changeuser", "red_button_default");
    tapKey("deleteuser", "red_button_default");
    EXPECT_FALSE(db().getUserDetails("O'Neil"));
}

TEST_F(OverlaysTest, ChangeUserWalksThePlayersAndOkChoosesOne) {
    addPlayer("Ann", 0);
    addPlayer("Ben", 9);
    addPlayer("Cat", 2);
    openChangeUser();
    EXPECT_EQ(overlayName(), "Ann");
    EXPECT_EQ(overlayCar(), "home/user_black_slow_car.png");
    game().tapKey("changeuser", "left_arrow_button_default");
    EXPECT_EQ(overlayName(), "Ann");
    game().tapKey("changeuser", "right_arrow_button_default");
    EXPECT_EQ(overlayName(), "Ben");
    EXPECT_EQ(overlayCar(), "home/user_white_slow_car.png");
    tapKey("changeuser", "green_button_default");
    EXPECT_EQ(game().overlay(), "");
    EXPECT_EQ(homeName(), "Ben");
    EXPECT_EQ(homeCar(), "home/user_white_slow_car.png");

    // From now on every visit shows Ben, also coming back from elsewhere handed nothing.
    tapKey("home", "help_button_default");
    game().scenes().gotoScene(ScreenId::home, Effect::Fade, 100);
    game().settle();
    EXPECT_EQ(homeName(), "Ben");
}

TEST_F(OverlaysTest, ChangingPlayerResetsThePreviousRacingTimeAndReChoosingDoesNot) {
    addPlayer("Ann");
    addPlayer("Ben");
    db().setGameTimer("Ann", 100);
    db().setGameTimer("Ben", 200);
    openChangeUser(); // Ben is current
    game().tapKey("changeuser", "right_arrow_button_default");
    tapKey("changeuser", "green_button_default"); // Ben again
    EXPECT_TRUE(hasRacingTime("Ben"));
    EXPECT_TRUE(hasRacingTime("Ann"));

    openChangeUser();
    tapKey("changeuser", "green_button_default"); // Ann
    EXPECT_EQ(homeName(), "Ann");
    EXPECT_FALSE(hasRacingTime("Ben"));
    EXPECT_TRUE(hasRacingTime("Ann"));
}

TEST_F(OverlaysTest, NewUserFromChangeUserResetsThePlayerWhoWasCurrent) {
    addPlayer("Ann");
    db().setGameTimer("Ann", 100);
    openAddUser(); // through the change overlay's New User
    fillAddUser("Ben");
    EXPECT_EQ(homeName(), "Ben");
    EXPECT_FALSE(hasRacingTime("Ann"));
}

TEST_F(OverlaysTest, AddingYourOwnNameAgainKeepsYourRacingTime) {
    addPlayer("O'Brien");
    db().setGameTimer("O'Brien", 605);
    openAddUser(); // through the change overlay's New User, O'Brien current
    fillAddUser("O'Brien", 3);
    EXPECT_EQ(homeName(), "O'Brien");
    EXPECT_EQ(db().getGameTimer("O'Brien").front(), 605);
    EXPECT_TRUE(game().showsText("10:05"));
}

TEST_F(OverlaysTest, SinglePlayersArrowsDoNothingAndKeepReturnsToTheFirstPlayer) {
    addPlayer("Ann");
    openChangeUser();
    game().tapKey("changeuser", "right_arrow_button_default");
    game().tapKey("changeuser", "left_arrow_button_default");
    EXPECT_EQ(overlayName(), "Ann");

    addPlayer("Ben", 1);
    openChangeUser();
    game().tapKey("changeuser", "right_arrow_button_default");
    tapKey("changeuser", "red_button_default");
    ASSERT_EQ(game().overlay(), "deleteuser");
    EXPECT_TRUE(game().showsText("Ben"));
    EXPECT_TRUE(game().showsText("Are you sure you want to delete this user?"));
    EXPECT_EQ(overlayCar(), "home/user_blue_slow_car.png");
    tapKey("deleteuser", "green_button_default"); // Keep
    ASSERT_EQ(game().overlay(), "changeuser");
    EXPECT_EQ(overlayName(), "Ann");
    EXPECT_THAT(names(), ElementsAre("Ann", "Ben"));

    // Kept Ben, chose Ann: Ben's racing time starts again.
    db().setGameTimer("Ben", 50);
    tapKey("changeuser", "green_button_default");
    EXPECT_FALSE(hasRacingTime("Ben"));
}

TEST_F(OverlaysTest, DeletingWithPlayersLeftThenTheLast) {
    addPlayer("Ann");
    addPlayer("Ben");
    race("Ann", 3, "InOrder", 1);
    openChangeUser();
    tapKey("changeuser", "red_button_default");
    tapKey("deleteuser", "red_button_default");
    EXPECT_EQ(game().overlay(), "changeuser");
    EXPECT_EQ(overlayName(), "Ben");
    EXPECT_THAT(names(), ElementsAre("Ben"));
    EXPECT_THAT(db().getUserGameRecords("Ann", 3), IsEmpty());
    EXPECT_EQ(game().events().back(), "Delete user");

    // After a deletion, OK resets the chosen player's own racing time.
    db().setGameTimer("Ben", 70);
    tapKey("changeuser", "green_button_default");
    EXPECT_FALSE(hasRacingTime("Ben"));
    EXPECT_EQ(homeName(), "Ben");

    openChangeUser();
    tapKey("changeuser", "red_button_default");
    tapKey("deleteuser", "red_button_default");
    EXPECT_EQ(game().scene(), "home");
    EXPECT_EQ(game().overlay(), "");
    EXPECT_THAT(names(), IsEmpty());
    EXPECT_EQ(homeName(), "User Name");
    EXPECT_EQ(homeCar(), "home/user_blue_slow_car.png");
    EXPECT_EQ(*loadTable(game().platform(), "changeUserLayout.json"), nlohmann::json::object());
    tapKey("home", "change_user_button_default");
    EXPECT_EQ(game().overlay(), "adduser");
}

TEST_F(OverlaysTest, ADeletedPlayerNeverComesBackFromTheRememberedFile) {
    addPlayer("Ann");
    addPlayer("Ben");
    openChangeUser();
    tapKey("changeuser", "green_button_default"); // Ann remembered
    openChangeUser();
    tapKey("changeuser", "red_button_default");
    tapKey("deleteuser", "red_button_default"); // Ann deleted, Ben remains
    tapKey("changeuser", "purple_button_default");
    tapKey("adduser", "close_button_default"); // home without params
    EXPECT_EQ(homeName(), "Ben");
}

} // namespace
} // namespace tgp::test
