// The result overlays and the ten-minute notice over a scene that records what they report.

#include "game/Game.hpp"
#include "navigation/navigate.hpp"
#include "shell/Context.hpp"
#include "shell/conf.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tgp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

// Stands in for the race scene: keeps the answer of each overlay as it ends.
class Opener : public Screen {
  public:
    explicit Opener(Context& ctx) : Screen(ctx, "opener") {}
    void overlayEnded(const std::string& name, OverlayResult result) override {
        ended.emplace_back(name, result);
    }
    std::vector<std::pair<std::string, OverlayResult>> ended;
};

constexpr ScreenId openerId = testScreen(0);

class OverlaysTest : public ::testing::Test {
  protected:
    OverlaysTest() {
        game.scenes().gotoScene(openerId, Effect::None, 0);
        game.settle();
    }
    Opener& opener() { return dynamic_cast<Opener&>(*game.scenes().keptScene(openerId)); }
    void show(const std::string& name, HandOver args) {
        game.scenes().showOverlay(screenNamed(name), Effect::Fade, 200, true, std::move(args));
        ASSERT_TRUE(game.settle());
        ASSERT_EQ(game.overlay(), name);
    }
    void tap(const std::string& folder, const std::string& key) {
        game.tapKey(folder, key);
        ASSERT_TRUE(game.settle());
    }

    TestGame game{{.screens = [](SceneManager& scenes, GameContext& game) {
        registerScreens(scenes, game);
        scenes.registerScene(openerId, "opener",
                             [](Context& ctx) { return std::make_unique<Opener>(ctx); });
    }}};
};

TEST_F(OverlaysTest, EachShowsItsTextsAndSounds) {
    struct Case {
        std::string name;
        HandOver args;
        std::vector<std::string> texts;
        bool fanfare;
        std::string event;
    };
    const std::vector<Case> cases = {
        {"gameover",
         handOver(WonRace{.round = 2}),
         {"Congratulations!", "Play Game", "You're through to round 3"},
         true,
         "Congrats-pop_up"},
        {"didnotwinpopup",
         handOver(LostRace{3}),
         {"Unlucky!", "You didn't win this time", "Hint", "Try again"},
         false,
         "Unlucky- pop_up"},
        {"newrecordpopup",
         handOver(WonRace{.type = RaceType::Missing}),
         {"You've set a new record!", "Play again", "New game"},
         false,
         "New_Record-pop_up"},
        {"trophypopup",
         handOver(WonRace{.type = RaceType::Random}),
         {"You've won silver!", "Play again", "Next game"},
         true,
         "Trophy-pop_up"},
        {"tenminendpopup",
         handOver(AllowanceOver{"Anna"}),
         {"You've completed 10 minutes of racing.", "Want to keep racing?", "Home", "Continue"},
         false,
         "Ten minutes end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.platform().effectsPlayed.clear();
        game.analytics().events.clear();
        show(c.name, c.args);
        EXPECT_THAT(game.texts(), IsSupersetOf(c.texts));
        EXPECT_EQ(game.sounds().size(), c.fanfare ? 1u : 0u);
        EXPECT_THAT(game.events(), ElementsAre(c.event));
        game.scenes().hideOverlay();
        game.settle();
    }
}

TEST_F(OverlaysTest, EachButtonReportsBeforeItCloses) {
    struct Case {
        std::string overlay;
        HandOver args;
        std::string folder, key;
        OverlayResult reported;
        std::vector<std::string> events; // after the pop-up's own
        std::string sceneAfter;
    };
    using enum OverlayResult;
    const HandOver round1 = handOver(WonRace{.round = 1});
    const HandOver loss = handOver(LostRace{5});
    const HandOver inOrder = handOver(WonRace{.type = RaceType::InOrder});
    const HandOver missing = handOver(WonRace{.type = RaceType::Missing});
    const HandOver anna = handOver(AllowanceOver{"Anna"});
    const std::string playNextKey = "next_pop_red_outline_small_button_default";
    const std::string playAgainKey = "play_pop_red_outline_small_button_default";
    const std::vector<Case> cases = {
        {"gameover",
         round1,
         "popup",
         "close_button_default",
         closedButton,
         {"Congrats-close"},
         "opener"},
        {"gameover",
         round1,
         "popup",
         "round1_pop_up_car_button_default",
         playNext,
         {"Congrats-play"},
         "opener"},
        {"didnotwinpopup",
         loss,
         "didnotwinpopup",
         "close_button_default",
         closedButton,
         {},
         "opener"},
        {"didnotwinpopup",
         loss,
         "didnotwinpopup",
         "play_again_button_default",
         playAgain,
         {"Unlucky- try_again"},
         "opener"},
        {"newrecordpopup",
         inOrder,
         "newrecordpopup",
         "close_button_default",
         closedButton,
         {"New_Record-close"},
         "opener"},
        {"newrecordpopup",
         inOrder,
         "newrecordpopup",
         playAgainKey,
         playAgain,
         {"New_Record-play_again"},
         "opener"},
        {"newrecordpopup",
         inOrder,
         "newrecordpopup",
         playNextKey,
         playNext,
         {"New_Record-play_next"},
         "opener"},
        {"newrecordpopup",
         missing,
         "newrecordpopup",
         playNextKey,
         playNext,
         {"New_Record-play_next"},
         "home"},
        {"trophypopup",
         inOrder,
         "trophypopup",
         "close_button_default",
         closedButton,
         {"Trophy-close"},
         "opener"},
        {"trophypopup",
         inOrder,
         "trophypopup",
         playAgainKey,
         playAgain,
         {"Trophy-play_again"},
         "opener"},
        {"trophypopup",
         inOrder,
         "trophypopup",
         playNextKey,
         playNext,
         {"Trophy-play_next"},
         "opener"},
        {"trophypopup",
         missing,
         "trophypopup",
         playNextKey,
         playNext,
         {"Trophy-play_next"},
         "home"},
        {"tenminendpopup",
         anna,
         "tenminendpopup",
         "play_again_button_default",
         closedBtnTenMinEndPopUp,
         {},
         "opener"},
        {"tenminendpopup",
         anna,
         "tenminendpopup",
         "next_game_button_default",
         tenminpopuphomebutton,
         {},
         "home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay + " " + c.key);
        if (game.scene() != "opener") {
            game.scenes().gotoScene(openerId, Effect::None, 0);
            game.settle();
        }
        opener().ended.clear();
        show(c.overlay, c.args);
        game.platform().effectsPlayed.clear();
        game.analytics().events.clear();
        tap(c.folder, c.key);
        EXPECT_THAT(opener().ended, ElementsAre(std::pair{c.overlay, c.reported}));
        EXPECT_THAT(game.sounds(), ElementsAre("audio/Navbuttons_mono.wav"));
        EXPECT_EQ(game.events(), c.events);
        EXPECT_EQ(game.overlay(), "");
        EXPECT_EQ(game.scene(), c.sceneAfter);
    }
}

TEST_F(OverlaysTest, TrophyPicturesFollowTheRaceType) {
    const std::string suffix = game.ctx().conf.imageSuffix;
    for (const auto& [type, medal] : {std::pair{RaceType::InOrder, "bronze"},
                                      {RaceType::Random, "silver"},
                                      {RaceType::Missing, "gold"}}) {
        SCOPED_TRACE(medal);
        show("trophypopup", handOver(WonRace{.type = type}));
        const auto* frame = dynamic_cast<const Picture*>(game.find("bronze_pop_up_frame"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->path(),
                  "trophypopup/" + std::string(medal) + "_pop_up_frame" + suffix + ".png");
        const auto* trophy =
            dynamic_cast<const Picture*>(game.find("well_done_" + std::string(medal)));
        ASSERT_NE(trophy, nullptr);
        EXPECT_EQ(trophy->path(), "trophypopup/well_done_" + std::string(medal) + suffix + ".png");
        EXPECT_TRUE(game.showsText("You've won " + std::string(medal) + "!"));
        game.scenes().hideOverlay();
        game.settle();
    }
}

} // namespace
} // namespace tgp::test
