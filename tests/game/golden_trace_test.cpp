// A fixed journey on the virtual clock, with a seeded shuffle, whose trace must match the
// committed golden file line for line: every screen phase, transition (with its effect and
// time) and question. After a deliberate change, tests/game/regenerate-golden.sh rewrites it.

#include "game/Game.hpp"
#include "race/RaceState.hpp"
#include "race/gameplay.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tgp::test {
namespace {

const std::string goldenPath = std::string(TGP_SOURCE_DIR) + "/tests/game/journey.trace";

void tapAndSettle(TestGame& game, const std::string& folder, const std::string& key) {
    game.tapKey(folder, key);
    ASSERT_TRUE(game.settle()) << folder << "/" << key;
}

// First run: add a player, open table 7, win In Order round 1, start round 2 and leave it
// for race selection and home.
std::string playJourney() {
    TestGame game({.screens = registerScreens, .trace = true, .seed = 7});
    EXPECT_TRUE(game.settle());
    tapAndSettle(game, "home", "change_user_button_default");
    game.tapKey("adduser", "user_name_txt");
    game.typeText("Anna");
    tapAndSettle(game, "adduser", "green_button_default");

    auto* strip = dynamic_cast<ScrollArea*>(game.find("scroller"));
    auto* table = game.find("x7_button_default");
    EXPECT_TRUE(strip && table);
    if (!strip || !table) {
        return {};
    }
    strip->setScrollX(table->x() - strip->width() / 2);
    game.tapObject(*table);
    EXPECT_TRUE(game.settle());
    tapAndSettle(game, "raceSelection", "trophy_oval_b_button_default");

    auto& race = dynamic_cast<Gameplay&>(*game.scenes().keptScene(ScreenId::gameplay)).race();
    const auto go = [&] {
        game.tapKey("raceintopopup", "go_button_default");
        if (race.phase() == RacePhase::StartPanel) {
            game.tapKey("startpopup", "round2_pop_up_car_button_default");
        }
    };
    go();
    game.advance(3000);
    while (race.phase() == RacePhase::Running) {
        game.tapObject(
            *game.find("answer_box_yellow_" + std::to_string(race.answers().correctPosition)));
        game.advance(RaceState::nextQuestionDelayMs);
    }
    EXPECT_TRUE(game.settle());
    tapAndSettle(game, "popup", "round1_pop_up_car_button_default");
    go();
    game.advance(2000);
    tapAndSettle(game, "gameplay", "back_button_default");
    tapAndSettle(game, "raceSelection", "back_button_default");
    EXPECT_EQ(game.scene(), "home");

    std::string out;
    for (const std::string& line : game.traceLines()) {
        out += line + '\n';
    }
    return out;
}

TEST(GoldenTrace, AFixedJourneyTracesAsTheGoldenFile) {
    const std::string actual = playJourney();
    ASSERT_FALSE(actual.empty());
    if (std::getenv("TGP_REGENERATE_GOLDEN")) {
        std::ofstream(goldenPath, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << goldenPath;
    }
    std::ifstream in(goldenPath, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << goldenPath;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(actual, golden.str()) << "if the change is deliberate, run "
                                       "tests/game/regenerate-golden.sh and review the diff";
}

TEST(GoldenTrace, TheJourneyIsTheSameEveryRun) {
    EXPECT_EQ(playJourney(), playJourney());
}

} // namespace
} // namespace tgp::test
