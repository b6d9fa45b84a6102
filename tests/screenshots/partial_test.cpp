// A frame drawn in parts, where something changed, must be the frame a whole redraw
// gives: compared pixel for pixel at moments of a scripted race.

#include "ShotGame.hpp"
#include "compare.hpp"
#include "race/RaceState.hpp"
#include "shots.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tgp::test {
namespace {

const ShotDevice kDesktop{"desktop", "Desktop", 1140, 640, 570, 320};

// The stage as it is now, drawn over what the window keeps.
Presented drawChanges(ShotGame& game) {
    SdlPlatform& platform = game.platform();
    platform.beginFrame();
    game.scenes().stage().draw(platform, 0, 0, 1);
    return platform.endFrame();
}

// The window as the loop left it, then the same moment drawn whole: the same pixels.
void expectSameAsWhole(ShotGame& game, const TempDir& out, const std::string& moment) {
    SCOPED_TRACE(moment);
    const std::string kept = (out.path() / (moment + ".png")).string();
    const std::string whole = (out.path() / (moment + ".whole.png")).string();
    const Presented changes = drawChanges(game);
    EXPECT_FALSE(changes.whole) << "a race frame is drawn in parts";
    ASSERT_TRUE(game.platform().saveFrame(kept));
    game.platform().redrawWhole();
    EXPECT_TRUE(drawChanges(game).whole);
    ASSERT_TRUE(game.platform().saveFrame(whole));
    const Comparison c =
        comparePictures(kept, whole, {0, 0}, (out.path() / (moment + ".diff.png")).string());
    ASSERT_TRUE(c.loaded && c.sameSize);
    EXPECT_EQ(c.differing, 0) << "see " << kept;
}

void raceInParts(ShotGame& game, const TempDir& out) {
    samsRace(game);
    go(game);
    const struct {
        const char* moment;
        std::function<void()> step;
    } script[] = {
        {"clock car setting off", [&] { game.advance(1300); }},
        {"a right answer ticked", [&] { tapAnswer(game, raceOf(game).answers().correctPosition); }},
        {"the player's car gliding", [&] { game.advance(450); }},
        {"the next question", [&] { game.advance(1000); }},
        {"a wrong answer crossed",
         [&] { tapAnswer(game, raceOf(game).answers().correctPosition % 4 + 1); }},
        {"the clock a second on", [&] { game.advance(1000); }},
        {"the button pressed",
         [&] {
             game.press(game.keyRect("gameplay", "answer_box_yellow_1").x + 5,
                        game.keyRect("gameplay", "answer_box_yellow_1").y + 5);
             game.advance(30);
         }},
    };
    for (const auto& s : script) {
        s.step();
        expectSameAsWhole(game, out, s.moment);
    }
}

// Changes of screen as the loop draws them, at 0, 100 and 200 ms: a cross-fade and an
// overlay's fade-in dissolve, opaque pictures too, a fade goes through black, and each
// frame is the frame a whole redraw gives. The frames stay in the build's screenshots/fades
// to be looked at.
void fadesDissolve(ShotGame& game, const std::string& renderer) {
    const std::filesystem::path dir = std::filesystem::path(TGP_FADE_FRAMES) / renderer;
    std::filesystem::create_directories(dir);
    const struct {
        const char* name;
        std::function<void()> before;
        const char* folder;
        const char* key;
        bool settles; // a running race never comes to rest
    } fades[] = {
        // A fade: the old picture darkens to black, then the new one comes up from it.
        {"home_to_homehelp", [] {}, "home", "help_button_default", true},
        {"raceSelection_to_home",
         [&] {
             game.tapKey("homehelp", "background_homehelp");
             ASSERT_TRUE(game.settle());
             samAtTable2(game);
         },
         "raceSelection", "back_button_default", true},
        {"raceSelection_to_gameplay",
         [&] {
             ASSERT_NE(game.find("x2_button_default"), nullptr);
             game.tapObject(*game.find("x2_button_default"));
             ASSERT_TRUE(game.settle());
         },
         "raceSelection", "trophy_oval_b_button_default", true},
        {"racehelp_fading_in",
         [&] {
             go(game);
             game.advance(2000);
         },
         "gameplay", "help_button_default", false},
    };
    for (const auto& f : fades) {
        SCOPED_TRACE(f.name);
        const auto frame = [&](const std::string& moment) {
            return (dir / (std::string(f.name) + "_" + moment + ".png")).string();
        };
        f.before();
        ASSERT_TRUE(game.saveFrame(frame("before")));
        game.tapKey(f.folder, f.key);
        ASSERT_TRUE(game.platform().saveFrame(frame("0ms")));
        game.advance(100);
        drawChanges(game);
        ASSERT_TRUE(game.platform().saveFrame(frame("100ms")));
        game.platform().redrawWhole();
        drawChanges(game);
        ASSERT_TRUE(game.platform().saveFrame(frame("100ms_whole")));
        game.advance(100);
        drawChanges(game);
        ASSERT_TRUE(game.platform().saveFrame(frame("200ms")));
        if (f.settles) {
            ASSERT_TRUE(game.settle());
        } else {
            game.advance(500);
        }
        ASSERT_TRUE(game.saveFrame(frame("after")));

        const Comparison whole = comparePictures(frame("100ms"), frame("100ms_whole"), {0, 0}, "");
        EXPECT_EQ(whole.differing, 0) << "see " << frame("100ms");
        const Between early = betweenPictures(frame("before"), frame("100ms"), frame("after"));
        const Between late = betweenPictures(frame("before"), frame("200ms"), frame("after"));
        ASSERT_TRUE(early.loaded && late.loaded);
        EXPECT_GT(early.changing, 1000);
        EXPECT_LT(early.asAfter, 0.1) << "arrived early: see " << frame("100ms");
        EXPECT_LT(early.asBefore, 0.1) << "not begun: see " << frame("100ms");
        EXPECT_LT(late.asBefore, 0.1) << "still the old picture: see " << frame("200ms");
    }
}

class PartialRedraw : public ::testing::Test {
  protected:
    ShotGame game{kDesktop, "GB"};
    TempDir out;
    Presented drawChanges() { return tgp::test::drawChanges(game); }
};

TEST_F(PartialRedraw, DrawsWhatAWholeFrameDrawsThroughARace) {
    raceInParts(game, out);
}

TEST_F(PartialRedraw, FadesDissolve) {
    fadesDissolve(game, "software");
}

TEST_F(PartialRedraw, NothingChangedPresentsNothing) {
    game.settle();
    drawChanges();
    const Presented again = drawChanges();
    EXPECT_EQ(again.pixels, 0);
    EXPECT_FALSE(again.whole);
}

// GL keeps its back buffer between frames and shows parts of it; a frame read back from it
// is the frame the window shows. Needs an X server: the ctest entry runs it in Xvfb.
class PartialRedrawThroughGl : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0') {
            GTEST_SKIP() << "no X server";
        }
        game.emplace(kDesktop, "GB", ShotDraw::Gl);
    }
    std::optional<ShotGame> game;
    TempDir out;
};

TEST_F(PartialRedrawThroughGl, DrawsWhatAWholeFrameDrawsThroughARace) {
    raceInParts(*game, out);
}

TEST_F(PartialRedrawThroughGl, FadesDissolve) {
    fadesDissolve(*game, "gl");
}

} // namespace
} // namespace tgp::test
