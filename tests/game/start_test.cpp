// The one start-up of every entry point and of the tests: on its own it keeps the screens'
// events in the platform's caches and runs the start-up; a test may hand it its own log and
// run the start-up later.

#include "game/start.hpp"
#include "navigation/screens.hpp"
#include "platform/Analytics.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tgp::test {
namespace {

HeadlessOptions headless(const TempDir& data) {
    HeadlessOptions h;
    h.packageDir = TGP_ASSET_DIR;
    h.documentsDir = data.path().string();
    return h;
}

TEST(StartGame, AnEntryPointsGameLogsInTheCachesAndIsStarted) {
    TempDir data;
    HeadlessPlatform platform(headless(data));
    const auto started = startGame(platform, AppOptions{});
    EXPECT_EQ(started->game.app().scenes().currentSceneName(), "home");
    ASSERT_NE(started->log, nullptr);
    started->log->logEvent("probe");
    EXPECT_TRUE(std::filesystem::exists(platform.cachesDir() + "/analytics.jsonl"));
}

TEST(StartGame, AGivenLogAndALaterStartUp) {
    TempDir data;
    HeadlessPlatform platform(headless(data));
    RecordingAnalytics analytics;
    const auto started = startGame(platform, {.analytics = &analytics, .start = false});
    EXPECT_EQ(started->log, nullptr);
    EXPECT_EQ(started->game.app().scenes().currentScene(), nullptr) << "nothing shown yet";
    EXPECT_EQ(analytics.initCount, 0);
    started->game.start();
    EXPECT_EQ(started->game.app().scenes().currentSceneName(), "home");
    EXPECT_GT(analytics.initCount, 0) << "the start-up speaks to the log it was given";
}

TEST(StartGame, BackLeavesFromHomeWithNothingOverIt) {
    TempDir data;
    HeadlessPlatform platform(headless(data));
    const auto started = startGame(platform, AppOptions{});
    Game& game = started->game;
    SceneManager& scenes = game.app().scenes();
    EXPECT_TRUE(game.backLeaves());
    scenes.showOverlay(ScreenId::helpoverlay, Effect::None, 0, true);
    scenes.applyPending();
    EXPECT_FALSE(game.backLeaves()) << "Back closes the overlay first";
    scenes.gotoScene(ScreenId::homehelp, Effect::None, 0);
    scenes.applyPending();
    EXPECT_FALSE(game.backLeaves());
}

} // namespace
} // namespace tgp::test
