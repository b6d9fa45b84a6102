#include "../players/PlayersGame.hpp"

#include <gmock/gmock.h>

namespace tgp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* NAV = "audio/Navbuttons_mono.wav";

// Race selection alone: the scenes around it only record how they were reached.
void registerRaceSelectionGame(SceneManager& scenes, GameContext& game) {
    registerProgressionScreens(scenes, game);
    registerStandIns(scenes, {ScreenId::home, ScreenId::gameplay, ScreenId::raceselectionhelp});
}

class RaceSelectionTest : public PlayersGame {
  protected:
    RaceSelectionTest() : PlayersGame(registerRaceSelectionGame) {}
    template <class Args> const Args& visited() {
        return dynamic_cast<StandIn*>(game().scenes().currentScene())->visited<Args>();
    }
    void open(const std::string& player, int level) {
        game().scenes().gotoScene(ScreenId::raceSelection, Effect::CrossFade, 300,
                                  handOver(ChosenTable{player, level}));
        game().settle();
        ASSERT_EQ(game().scene(), "raceSelection");
    }
    // Back to it handed nothing, as from the race.
    void reenter() {
        game().scenes().gotoScene(ScreenId::gameplay, Effect::Fade, 100);
        game().settle();
        game().scenes().gotoScene(ScreenId::raceSelection, Effect::Fade, 150);
        game().settle();
    }
    bool shown(const std::string& key) { return inScene(key) != nullptr; }
    // Which of the nine cars are open, as letters and rounds ("b1", ...).
    std::vector<std::string> openCars() {
        std::vector<std::string> open;
        for (const char* car : {"b1", "b2", "b3", "s1", "s2", "s3", "g1", "g2", "g3"}) {
            const bool isOpen = shown(std::string("cars_") + car);
            EXPECT_NE(isOpen, shown(std::string("cars_") + car + "_locked")) << car;
            if (isOpen) {
                open.emplace_back(car);
            }
        }
        return open;
    }
    // The best-time text at the key and its alpha; "none" when it is not shown.
    std::pair<std::string, int> bestTime(const std::string& key) {
        const auto* text = dynamic_cast<Text*>(inScene(key));
        return text ? std::pair{text->text(), int{text->style().color.a}}
                    : std::pair{std::string("none"), 0};
    }
    std::size_t shownCount(const std::string& name) {
        std::vector<DisplayObject*> all;
        game().scenes().currentScene()->view().findAllByName(name, all);
        return all.size();
    }
};

TEST_F(RaceSelectionTest, APlayerWithoutRecordsHasOnlyTheFirstRaceOpen) {
    open("Ann", 4);
    EXPECT_THAT(openCars(), ElementsAre("b1"));
    EXPECT_TRUE(shown("trophy_oval_b_button_default"));
    EXPECT_TRUE(shown("trophy_oval_silver_locked_button"));
    EXPECT_TRUE(shown("trophy_oval_gold_locked_button"));
    EXPECT_TRUE(shown("top_bar_x4"));
    for (const char* key :
         {"best_time_silver_locked", "best_time_bronze_locked", "best_time_gold_locked"}) {
        EXPECT_EQ(bestTime(key), (std::pair<std::string, int>{"00:00", 100})) << key;
    }
    EXPECT_EQ(textIn(inScene("10_00_countdown_txt")), "00:00");
    EXPECT_EQ(game().platform().streams[1].path, "audio/Background 1_03_mono.wav");
}

TEST_F(RaceSelectionTest, BronzeAtLevelFiveOpensRandomThereOnly) {
    race("Ann", 5, "InOrder", 1);
    race("Ann", 5, "InOrder", 2);
    db().saveGameRecords("Ann", 12, 5, 38, 1, 3, "InOrder", 38);
    db().setGameTimer("Ann", 65);
    open("Ann", 5);
    EXPECT_THAT(openCars(), ElementsAre("b1", "b2", "b3", "s1"));
    EXPECT_TRUE(shown("trophy_oval_s_button_default"));
    EXPECT_FALSE(shown("trophy_oval_silver_locked_button"));
    EXPECT_TRUE(shown("trophy_oval_gold_locked_button"));
    EXPECT_EQ(bestTime("best_time_silver_locked"), (std::pair<std::string, int>{"00:38", 255}));
    EXPECT_EQ(bestTime("best_time_bronze_locked"), (std::pair<std::string, int>{"00:00", 100}));
    EXPECT_EQ(bestTime("best_time_gold_locked"), (std::pair<std::string, int>{"00:00", 100}));
    EXPECT_EQ(textIn(inScene("10_00_countdown_txt")), "01:05");

    open("Ann", 6);
    EXPECT_THAT(openCars(), ElementsAre("b1"));
    EXPECT_TRUE(shown("trophy_oval_silver_locked_button"));
    EXPECT_EQ(bestTime("best_time_silver_locked"), (std::pair<std::string, int>{"00:00", 100}));

    open("Ann", 5);
    tapKey("raceSelection", "trophy_oval_s_button_default");
    ASSERT_EQ(game().scene(), "gameplay");
    EXPECT_EQ(visited<ChosenRace>(), (ChosenRace{"Ann", 5, RaceType::Random}));
    EXPECT_EQ(game().events().back(), "Random");
    EXPECT_EQ(game().sounds().back(), NAV);
}

TEST_F(RaceSelectionTest, LockedRaceTypesAreSilent) {
    open("Ann", 2);
    tapKey("raceSelection", "trophy_oval_silver_locked_button");
    tapKey("raceSelection", "trophy_oval_gold_locked_button");
    EXPECT_EQ(game().scene(), "raceSelection");
    EXPECT_THAT(game().sounds(), IsEmpty());
    EXPECT_THAT(game().events(), IsEmpty());

    tapKey("raceSelection", "trophy_oval_b_button_default");
    ASSERT_EQ(game().scene(), "gameplay");
    EXPECT_EQ(game().events().back(), "In Order");
}

TEST_F(RaceSelectionTest, EntriesHandedNothingKeepThePlayerAndLevelAndShowEachThingOnce) {
    open("Ann", 13);
    EXPECT_TRUE(shown("top_bar_x1_2_10"));
    race("Ann", 13, "InOrder", 1); // a race won meanwhile
    reenter();
    reenter();
    EXPECT_TRUE(shown("top_bar_x1_2_10"));
    EXPECT_EQ(shownCount("top_bar_x1_2_10"), 1u);
    EXPECT_THAT(openCars(), ElementsAre("b1", "b2"));
    EXPECT_EQ(shownCount("10_00_countdown_txt"), 1u);
    for (const char* key :
         {"best_time_silver_locked", "best_time_bronze_locked", "best_time_gold_locked",
          "play_bronze_txt", "play_silver_txt", "play_gold_txt", "trophy_oval_b_button_default",
          "trophy_oval_silver_locked_button", "trophy_oval_gold_locked_button", "round_1_txt",
          "back_button_default"}) {
        EXPECT_EQ(shownCount(key), 1u) << key;
    }
    std::size_t cars = 0;
    for (const auto& name : game().texts()) {
        cars += name == "PLAY";
    }
    EXPECT_EQ(cars, 3u);

    open("Ben", 16);
    EXPECT_TRUE(shown("top_bar_x7_8_9"));
    EXPECT_FALSE(shown("top_bar_x1_2_10"));
}

TEST_F(RaceSelectionTest, BackAndHelpLeaveWithThePlayer) {
    open("Ann", 3);
    tapKey("raceSelection", "help_button_default");
    ASSERT_EQ(game().scene(), "raceselectionhelp");
    game().scenes().gotoScene(ScreenId::raceSelection, Effect::Fade, 100);
    game().settle();
    EXPECT_TRUE(shown("top_bar_x3"));

    tapKey("raceSelection", "back_button_default");
    EXPECT_EQ(game().scene(), "home");
    EXPECT_EQ(game().events().back(), "back_to_home");
    EXPECT_EQ(visited<ShownPlayer>(), ShownPlayer{.user = "Ann"});
    EXPECT_FALSE(game().platform().streams[1].playing); // the tune stops on leaving
}

} // namespace
} // namespace tgp::test
