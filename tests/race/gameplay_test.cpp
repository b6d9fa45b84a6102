// The race scene on the headless platform: real layouts and pictures, real taps.

#include "game/Game.hpp"
#include "navigation/navigate.hpp"
#include "race/gameplay.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/conf.hpp"
#include "shell/sound.hpp"
#include "support/AnswerHistory.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tgp::test {
namespace {

using ::testing::Contains;
using ::testing::IsSupersetOf;
using ::testing::Not;

constexpr const char* anna = "Anna";

class GameplayTest : public ::testing::Test {
  protected:
    GameplayTest() { db().insertUser(anna, "user_pink_medium_car"); }

    Database& db() { return game.gameContext().db; }
    Gameplay& gameplay() {
        return dynamic_cast<Gameplay&>(*game.scenes().keptScene(ScreenId::gameplay));
    }
    const RaceState& race() { return gameplay().race(); }

    void enterRace(int level, RaceType type) {
        game.scenes().gotoScene(ScreenId::gameplay, Effect::CrossFade, 300,
                                handOver(ChosenRace{anna, level, type}));
        ASSERT_TRUE(game.settle());
        ASSERT_EQ(game.scene(), "gameplay");
    }
    // GO, then "Play game" when the allowance opens with the start panel.
    void start() {
        game.tapKey("raceintopopup", "go_button_default");
        if (race().phase() == RacePhase::StartPanel) {
            game.tapKey("startpopup", "round2_pop_up_car_button_default");
        }
        ASSERT_EQ(race().phase(), RacePhase::Running);
    }
    void tapAnswer(int button) {
        game.tapObject(*game.find("answer_box_yellow_" + std::to_string(button)));
    }
    int wrongButton() { return race().answers().correctPosition % 4 + 1; }
    void answerRight() {
        tapAnswer(race().answers().correctPosition);
        game.advance(RaceState::nextQuestionDelayMs);
    }
    // Waits, then answers until the race is over.
    void winAfter(int seconds) {
        game.advance(static_cast<std::uint64_t>(seconds) * 1000);
        while (race().phase() == RacePhase::Running) {
            answerRight();
        }
    }
    void tapOverlayKey(const std::string& folder, const std::string& key) {
        ASSERT_TRUE(game.settle());
        game.tapKey(folder, key);
        ASSERT_TRUE(game.settle());
    }
    std::int64_t racingTime() {
        const auto rows = db().getGameTimer(anna);
        return rows.empty() ? -1 : rows.front();
    }
    void storeWin(int level, const std::string& type, int round, int seconds) {
        db().saveGameRecords(anna, 12, level, seconds, 1, round, type, seconds);
    }
    // Rounds 1 and 2 won, the final entered.
    void enterFinal(int level, RaceType type) {
        storeWin(level, raceTypeId(type), 1, 50);
        storeWin(level, raceTypeId(type), 2, 50);
        enterRace(level, type);
    }
    std::string picturePath(const std::string& name) {
        const auto* shown = dynamic_cast<const Picture*>(game.find(name));
        return shown ? shown->path() : "";
    }
    std::string suffix() { return game.ctx().conf.imageSuffix; }

    TestGame game{{.screens = registerScreens}};
};

TEST(GameplayAnalytics, TheRaceSceneStartsTheClientItsSoundButtonLogsTo) {
    TestGame game{{.screens = registerScreens, .start = false}};
    game.scenes().gotoScene(ScreenId::gameplay, Effect::None, 0);
    game.settle();
    EXPECT_EQ(game.analytics().initCount, 1);
    EXPECT_EQ(game.analytics().provider, "flurry");
}

// How much of the sound button shows at its centre in the latest frame: each picture of
// it drawn adds its alpha, anything drawn over it takes its share away.
float soundButtonShown(TestGame& game) {
    const Rect r = game.keyRect("home", "sound_on_button_default");
    const float cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    float shown = 0;
    for (const auto& call : game.platform().lastFrame) {
        if (!call.rect.contains(cx, cy) || (call.clip && !call.clip->contains(cx, cy))) {
            continue;
        }
        const bool button = call.source.find("sound_on_button_default") != std::string::npos;
        shown = button ? call.alpha + shown * (1 - call.alpha) : shown * (1 - call.alpha);
    }
    return shown;
}

TEST_F(GameplayTest, TheSoundButtonStaysOnScreenThroughTheCrossFades) {
    const auto crossFade = [&](const char* name, const std::function<void()>& tap, const char* to) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(game.settle());
        ASSERT_GT(soundButtonShown(game), 0.99f);
        tap();
        float least = 1;
        int frames = 0;
        // Frames of the cross-fade itself: the race's intro panel covers the button after.
        for (game.advance(16); game.scenes().transitioning(); game.advance(16), ++frames) {
            least = std::min(least, soundButtonShown(game));
        }
        EXPECT_GT(frames, 10);
        ASSERT_TRUE(game.settle());
        EXPECT_EQ(game.scene(), to);
        // Two pictures of it dissolve into each other: never less than three quarters.
        EXPECT_GT(least, 0.74f);
        EXPECT_EQ(game.findAll("sound_on_button_default").size(), 1u);
    };
    const auto table = [&] { game.tapObject(*game.find("x2_button_default")); };
    // Anna was added after start-up: home shows her once a visit brings her.
    game.scenes().gotoScene(ScreenId::home, Effect::None, 0, handOver(ShownPlayer{.user = anna}));
    crossFade("home to race selection", table, "raceSelection");
    crossFade(
        "back home", [&] { game.tapKey("raceSelection", "back_button_default"); }, "home");
    crossFade("to race selection again", table, "raceSelection");
    crossFade(
        "into the race", [&] { game.tapKey("raceSelection", "trophy_oval_b_button_default"); },
        "gameplay");
}

TEST_F(GameplayTest, IntroPanelOfATableGroup) {
    enterRace(15, RaceType::InOrder);
    EXPECT_THAT(game.texts(), IsSupersetOf({"GO", "Time to beat", "1:15", "In Order", "Round 1",
                                            "x 4, 5, 11", "Question", "1", "00:00", "BACK"}));
    EXPECT_EQ(picturePath("top_bar_x4_5_11"), "gameplay/top_bar_x4_5_11.png");
    EXPECT_EQ(picturePath("bronzeline"), "raceintopopup/bronze_pop_up_frame" + suffix() + ".png");
    EXPECT_EQ(picturePath("bronze_intro"), "raceintopopup/bronze_intro" + suffix() + ".png");
    EXPECT_EQ(picturePath("X1"), "raceintopopup/X4_5_11" + suffix() + ".png");
    EXPECT_EQ(picturePath("timer_slow_car_intro"), "raceintopopup/timer_slow_car_intro.png");
    EXPECT_NE(game.find("x4_5_11_txt"), nullptr);
    // The answers wait for GO.
    tapAnswer(race().answers().correctPosition);
    EXPECT_EQ(race().score(), 0);
}

TEST_F(GameplayTest, IntroPanelOfARandomFinalAgainstTheBestTime) {
    storeWin(7, "Random", 1, 50);
    storeWin(7, "Random", 2, 41);
    enterRace(7, RaceType::Random);
    EXPECT_THAT(game.texts(), IsSupersetOf({"Random", "Round 3", "0:45", "x7"}));
    EXPECT_EQ(picturePath("bronzeline"), "raceintopopup/silver_pop_up_frame" + suffix() + ".png");
    EXPECT_EQ(picturePath("silver_intro"), "raceintopopup/silver_intro" + suffix() + ".png");
    EXPECT_EQ(picturePath("timer_fast_car_intro"), "raceintopopup/timer_fast_car_intro.png");
    EXPECT_EQ(gameplay().track().clockCar()->path(), "gameplay/timer_fast_car.png");

    // Once the trophy is held, the best round time of any round is the time to beat.
    storeWin(7, "Random", 3, 44);
    enterRace(7, RaceType::Random);
    EXPECT_TRUE(game.showsText("0:41"));
}

TEST_F(GameplayTest, LabelsAreDrawnOverThePicturesTheyName) {
    enterRace(3, RaceType::InOrder);
    start();
    ASSERT_TRUE(game.settle());
    const auto& frame = game.platform().lastFrame;
    auto drawn = [&](const std::string& part) {
        const auto at = std::find_if(frame.begin(), frame.end(), [&](const auto& call) {
            return call.source.find(part) != std::string::npos;
        });
        EXPECT_NE(at, frame.end()) << part;
        return at - frame.begin();
    };
    EXPECT_LT(drawn("gameplay/question_circle_"), drawn("Question"));
    EXPECT_LT(drawn("gameplay/answer_boxes_"),
              drawn(dynamic_cast<const Text&>(*game.find("question_txt")).text()));
    EXPECT_LT(drawn("gameplay/back_button_default"), drawn("BACK"));
}

TEST_F(GameplayTest, AWonRaceGoesThroughToRoundTwo) {
    enterRace(3, RaceType::InOrder);
    EXPECT_EQ(gameplay().track().userCar()->path(), "adduser/user_pink_medium_car.png");
    start();
    game.advance(8000);
    EXPECT_TRUE(game.showsText("00:08"));
    for (int i = 0; i < RaceState::questionsPerRace; ++i) {
        EXPECT_EQ(race().score(), i);
        tapAnswer(race().answers().correctPosition);
        // The tick sits on the tapped button, offset by five scaled units.
        const DisplayObject* tick = game.find("gameplay/tick1.png");
        ASSERT_NE(tick, nullptr);
        const DisplayObject& button =
            *game.find("answer_box_yellow_" + std::to_string(race().answers().correctPosition));
        EXPECT_FLOAT_EQ(tick->x(), button.x() + 5 * game.ctx().conf.CONTENT_SCALE_X);
        game.advance(RaceState::nextQuestionDelayMs);
    }
    ASSERT_EQ(race().phase(), RacePhase::Won);
    ASSERT_TRUE(game.settle());
    const ProgressBar& track = gameplay().track();
    EXPECT_FLOAT_EQ(track.userCar()->x(), track.finish(*track.userCar()));
    // At the finish the whole car is on the screen, 15 units short of its right edge.
    const Rect car = track.userCar()->screenRect();
    EXPECT_FLOAT_EQ(car.x + car.w, game.ctx().conf.contentWidth - 15);
    EXPECT_EQ(game.overlay(), "gameover");
    EXPECT_TRUE(game.showsText("You're through to round 2"));
    EXPECT_EQ(db().getUsersRecords().back().roundTime, 8);

    tapOverlayKey("popup", "round1_pop_up_car_button_default");
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(race().roundNum(), 2);
    EXPECT_EQ(race().phase(), RacePhase::Intro);
    EXPECT_THAT(game.texts(), IsSupersetOf({"Round 2", "1:00", "00:00"}));
    EXPECT_FLOAT_EQ(track.userCar()->x(), 0);
    EXPECT_EQ(track.clockCar()->path(), "gameplay/timer_medium_car.png");
}

TEST_F(GameplayTest, ARaceLostOnTime) {
    enterRace(2, RaceType::InOrder);
    start();
    game.advance(74'000);
    EXPECT_EQ(game.overlay(), "");
    game.advance(1000);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "didnotwinpopup");
    EXPECT_EQ(racingTime(), 75);
    EXPECT_TRUE(db().getUsersRecords().empty());
    const ProgressBar& track = gameplay().track();
    EXPECT_FLOAT_EQ(track.clockCar()->x(), track.finish(*track.clockCar()));
}

TEST_F(GameplayTest, ARaceLostByASkippedQuestion) {
    enterRace(5, RaceType::InOrder);
    start();
    const int wrong = wrongButton();
    tapAnswer(wrong);
    EXPECT_TRUE(game.findAll("gameplay/answer1.png").empty());
    tapAnswer(wrong);
    EXPECT_EQ(game.findAll("gameplay/cross1.png").size(), 2u);
    // Beside the crosses, the right answer's ring lies on its own button for the skip's wait.
    const auto shown = game.findAll("gameplay/answer1.png");
    ASSERT_EQ(shown.size(), 1u);
    const auto& right =
        *game.find("answer_box_yellow_" + std::to_string(race().answers().correctPosition));
    EXPECT_NEAR(shown[0]->x() + shown[0]->width() / 2, right.x() + right.width() / 2, 1);
    EXPECT_NEAR(shown[0]->y() + shown[0]->height() / 2, right.y() + right.height() / 2, 1);
    game.advance(RaceState::skipDelayMs - 1);
    EXPECT_EQ(game.findAll("gameplay/answer1.png").size(), 1u);
    game.advance(1);
    EXPECT_TRUE(game.findAll("gameplay/cross1.png").empty());
    EXPECT_TRUE(game.findAll("gameplay/answer1.png").empty());
    EXPECT_EQ(race().currQuestion(), 2);
    for (int i = 0; i < RaceState::questionsPerRace - 1; ++i) {
        answerRight();
    }
    // The thirteenth question is the first of the order again, and the next tick ends the race.
    EXPECT_EQ(race().questionAttempted(), 13);
    EXPECT_EQ(dynamic_cast<const Text&>(*game.find("question_number_number_txt")).text(), "1");
    game.advance(1000);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "didnotwinpopup");
    const std::int64_t elapsed = race().elapsedSeconds();
    EXPECT_EQ(racingTime(), elapsed);
    // The clock car goes where a 20-second limit would put it.
    const ProgressBar& track = gameplay().track();
    EXPECT_FLOAT_EQ(track.clockCar()->x(),
                    track.finish(*track.clockCar()) * static_cast<float>(elapsed) / 20);
}

TEST_F(GameplayTest, ALateSkipLossKeepsTheClockCarOnTheTrack) {
    enterRace(5, RaceType::InOrder);
    start();
    game.advance(30'000);
    for (int i = 0; i < RaceState::questionsPerRace - 1; ++i) {
        answerRight();
    }
    tapAnswer(wrongButton());
    tapAnswer(wrongButton());
    game.advance(RaceState::skipDelayMs);
    const ProgressBar& track = gameplay().track();
    const float finish = track.finish(*track.clockCar());
    // The loss at the next tick measures 31 s against 20: the car stops at the finish,
    // its elastic overshoot included.
    float farthest = 0;
    for (int ms = 0; ms < 2000; ms += 10) {
        game.advance(10);
        farthest = std::max(farthest, track.clockCar()->x());
    }
    ASSERT_EQ(race().phase(), RacePhase::Lost);
    EXPECT_LE(farthest, finish);
    EXPECT_FLOAT_EQ(track.clockCar()->x(), finish);
}

// While a panel opens the race, taps on its frame reach nothing beneath it.
TEST_F(GameplayTest, ThePanelsCoverTheSoundButton) {
    const Rect sound = game.keyRect("home", "sound_on_button_default");
    const auto tapSound = [&] { game.tap(sound.x + sound.w / 2, sound.y + sound.h / 2); };
    enterRace(6, RaceType::InOrder);
    ASSERT_NE(game.find("bronzeline"), nullptr);
    tapSound(); // the intro panel
    game.tapKey("raceintopopup", "go_button_default");
    ASSERT_EQ(race().phase(), RacePhase::StartPanel);
    tapSound(); // the start panel
    EXPECT_EQ(game.ctx().sound.getMuteStatus(), 1);
    EXPECT_THAT(game.events(), Not(Contains("Sound off")));
    game.tapKey("startpopup", "round2_pop_up_car_button_default");
    tapSound(); // racing: the button works again
    EXPECT_EQ(game.ctx().sound.getMuteStatus(), 0);
    EXPECT_THAT(game.events(), Contains("Sound off"));
}

TEST_F(GameplayTest, AWinJustBeforeHelpOpensShowsItsResult) {
    enterRace(2, RaceType::InOrder);
    start();
    game.advance(75'000); // lost on time, then "playAgain" is the last report
    tapOverlayKey("didnotwinpopup", "play_again_button_default");
    start();
    game.advance(4000);
    for (int i = 0; i < RaceState::questionsPerRace - 1; ++i) {
        answerRight();
    }
    tapAnswer(race().answers().correctPosition);
    game.tapKey("gameplay", "help_button_default");
    ASSERT_TRUE(game.settle());
    // The result replaces help before help has said anything: the race stays won.
    EXPECT_EQ(game.overlay(), "gameover");
    EXPECT_EQ(race().phase(), RacePhase::Won);
    EXPECT_EQ(db().getUsersRecords().size(), 1u);
}

// Closing the game, or the window out of sight, during a race.
TEST_F(GameplayTest, QuittingOrHidingTheGameKeepsTheSecondsRaced) {
    const auto post = [&](Event::Kind kind) {
        Event e;
        e.kind = kind;
        game.platform().push(e);
    };
    enterRace(4, RaceType::InOrder);
    start();
    game.advance(28'400);
    post(Event::Kind::Hidden);
    game.advance(7000);
    EXPECT_EQ(racingTime(), 28);
    EXPECT_EQ(race().elapsedSeconds(), 28);
    EXPECT_TRUE(game.showsText("00:28"));
    post(Event::Kind::Quit); // closed while out of sight: nothing twice
    EXPECT_FALSE(game.app().step(0));
    EXPECT_EQ(racingTime(), 28);

    TestGame again{{.screens = registerScreens}};
    Database& records = again.gameContext().db;
    records.insertUser(anna, "user_pink_medium_car");
    records.setGameTimer(anna, 100, 1);
    again.scenes().gotoScene(ScreenId::gameplay, Effect::None, 0,
                             handOver(ChosenRace{anna, 4, RaceType::InOrder}));
    ASSERT_TRUE(again.settle());
    again.tapKey("raceintopopup", "go_button_default");
    again.advance(9'700);
    Event shown;
    shown.kind = Event::Kind::Shown; // the window was never hidden: nothing to resume
    again.platform().push(shown);
    again.advance(300);
    Event quit;
    quit.kind = Event::Kind::Quit;
    again.platform().push(quit);
    EXPECT_FALSE(again.app().step(0));
    EXPECT_EQ(records.getGameTimer(anna).front(), 110);
}

TEST_F(GameplayTest, TheClockWaitsWhileTheWindowIsOutOfSight) {
    enterRace(4, RaceType::InOrder);
    start();
    game.advance(5'500);
    Event e;
    e.kind = Event::Kind::Hidden;
    game.platform().push(e);
    game.advance(7000);
    EXPECT_EQ(race().elapsedSeconds(), 5);
    e.kind = Event::Kind::Shown;
    game.platform().push(e);
    game.advance(500); // the second under way when it was hidden
    EXPECT_EQ(race().elapsedSeconds(), 6);
    game.advance(3000);
    EXPECT_EQ(race().elapsedSeconds(), 9);
    game.tapKey("gameplay", "back_button_default");
    EXPECT_EQ(racingTime(), 9);
}

TEST_F(GameplayTest, FinalsEndInTheirTrophyAndNewRecordOverlays) {
    enterFinal(3, RaceType::InOrder);
    start();
    winAfter(20);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "trophypopup");
    EXPECT_THAT(game.texts(), IsSupersetOf({"You've won bronze!", "Next game", "Play again"}));

    // Play again: the final once more, against the time just set.
    tapOverlayKey("trophypopup", "play_pop_red_outline_small_button_default");
    EXPECT_EQ(race().roundNum(), 3);
    EXPECT_TRUE(game.showsText("0:20"));
    start();
    winAfter(10);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "newrecordpopup");
    EXPECT_THAT(game.texts(), IsSupersetOf({"You've set a new record!", "New game"}));

    // The next game after In Order is Random, from its first round.
    tapOverlayKey("newrecordpopup", "next_pop_red_outline_small_button_default");
    EXPECT_EQ(race().currentOrder(), RaceType::Random);
    EXPECT_EQ(race().roundNum(), 1);
    EXPECT_THAT(game.texts(), IsSupersetOf({"Random", "Round 1", "1:15"}));
}

TEST_F(GameplayTest, AnEntryHandedNoRaceRacesOnWithTheTypeAWinMovedTo) {
    enterFinal(3, RaceType::InOrder);
    start();
    winAfter(20);
    tapOverlayKey("trophypopup", "next_pop_red_outline_small_button_default");
    ASSERT_EQ(race().currentOrder(), RaceType::Random);

    game.scenes().gotoScene(ScreenId::gameplay, Effect::Fade, 100);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(race().currentOrder(), RaceType::Random);
    EXPECT_EQ(race().currentLevel(), 3);
    EXPECT_EQ(race().currentUser(), anna);
    EXPECT_THAT(game.texts(), IsSupersetOf({"Random", "Round 1"}));
}

TEST_F(GameplayTest, TheGoldTrophyGoesHomeFromItsNextGameButton) {
    enterFinal(9, RaceType::Missing);
    start();
    winAfter(5);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "trophypopup");
    EXPECT_THAT(game.texts(), IsSupersetOf({"You've won gold!", "New Game"}));
    tapOverlayKey("trophypopup", "next_pop_red_outline_small_button_default");
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "");
}

TEST_F(GameplayTest, HintOfTheLostLevelThenTryAgain) {
    enterRace(14, RaceType::InOrder);
    start();
    game.advance(75'000);
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "didnotwinpopup");
    game.tapKey("didnotwinpopup", "next_game_button_default");
    EXPECT_EQ(picturePath("background_homehelp"), "didnotwinpopup/challenges_help_14.png");
    EXPECT_THAT(game.events(), Contains("Unlucky- hint"));
    // Like every full-screen picture it goes on into the bands beside the content area.
    const DisplayObject* bleed = game.find("homehelp/background_homehelp_bleed.png");
    ASSERT_NE(bleed, nullptr);
    const Rect card = game.find("background_homehelp")->rect();
    EXPECT_LT(bleed->x(), card.x);
    EXPECT_LT(bleed->y(), card.y);
    EXPECT_GT(bleed->x() + bleed->width(), card.x + card.w);
    EXPECT_GT(bleed->y() + bleed->height(), card.y + card.h);

    game.tapKey("didnotwinpopup", "background_homehelp");
    EXPECT_EQ(game.find("background_homehelp"), nullptr);
    EXPECT_EQ(game.find("homehelp/background_homehelp_bleed.png"), nullptr) << "gone with it";
    EXPECT_EQ(game.scenes().currentOverlay()->result(), OverlayResult::helpscreenpopup);
    EXPECT_EQ(game.overlay(), "didnotwinpopup");

    // The later answer counts: the race is set up again, where a closed one would stay over.
    tapOverlayKey("didnotwinpopup", "play_again_button_default");
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(race().phase(), RacePhase::Intro);
    EXPECT_EQ(race().roundNum(), 1);
}

TEST_F(GameplayTest, ClosingTheResultThenLeavingAddsTheSecondsOnce) {
    enterRace(4, RaceType::InOrder);
    start();
    winAfter(30);
    ASSERT_TRUE(game.settle());
    tapOverlayKey("popup", "close_button_default");
    EXPECT_EQ(race().phase(), RacePhase::Closed);
    // The finished race stays on screen; its answers take no taps.
    tapAnswer(race().answers().correctPosition);
    EXPECT_EQ(race().score(), 12);
    game.tapKey("gameplay", "back_button_default");
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.scene(), "raceSelection");
    EXPECT_EQ(racingTime(), 30);
}

// The win is seen where the child looks for it: the next race type opens on race selection.
TEST_F(GameplayTest, AWonFinalOpensTheNextRaceTypeOnRaceSelection) {
    storeWin(5, "InOrder", 1, 50);
    storeWin(5, "InOrder", 2, 50);
    game.scenes().gotoScene(ScreenId::raceSelection, Effect::None, 0,
                            handOver(ChosenTable{anna, 5}));
    ASSERT_TRUE(game.settle());
    const auto shown = [&](const char* key) {
        return game.scenes().currentScene()->view().findByName(key) != nullptr;
    };
    EXPECT_TRUE(shown("trophy_oval_silver_locked_button"));
    game.tapKey("raceSelection", "trophy_oval_b_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.scene(), "gameplay");
    ASSERT_EQ(race().roundNum(), 3);
    start();
    winAfter(20);
    tapOverlayKey("trophypopup", "close_button_default");
    game.tapKey("gameplay", "back_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.scene(), "raceSelection");
    EXPECT_TRUE(shown("trophy_oval_s_button_default"));
    EXPECT_FALSE(shown("trophy_oval_silver_locked_button"));
}

TEST_F(GameplayTest, TheTenMinuteNoticeComesOnlyPastTenMinutes) {
    db().setGameTimer(anna, 600, 1);
    enterRace(6, RaceType::InOrder);
    game.tapKey("raceintopopup", "go_button_default");
    EXPECT_EQ(race().phase(), RacePhase::Running);
    game.tapKey("gameplay", "back_button_default");
    ASSERT_TRUE(game.settle());
    db().setGameTimer(anna, 1);

    enterRace(6, RaceType::InOrder);
    game.tapKey("raceintopopup", "go_button_default");
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "tenminendpopup");
    EXPECT_THAT(game.texts(), IsSupersetOf({"You've completed 10 minutes of racing.",
                                            "Want to keep racing?", "Home", "Continue"}));
    EXPECT_EQ(db().getTenMinutesTimeOver(anna).front(), 0);
    tapOverlayKey("tenminendpopup", "play_again_button_default");
    EXPECT_EQ(race().phase(), RacePhase::Running);
}

TEST_F(GameplayTest, HomeFromTheNoticeEndsTheAllowance) {
    db().setGameTimer(anna, 700, 1);
    enterRace(6, RaceType::InOrder);
    game.tapKey("raceintopopup", "go_button_default");
    tapOverlayKey("tenminendpopup", "next_game_button_default");
    EXPECT_EQ(game.scene(), "home");
    EXPECT_TRUE(db().getGameTimer(anna).empty());

    // The next race start opens a new allowance.
    enterRace(6, RaceType::InOrder);
    game.tapKey("raceintopopup", "go_button_default");
    EXPECT_EQ(race().phase(), RacePhase::StartPanel);
    EXPECT_THAT(game.texts(),
                IsSupersetOf({"Your 10 minutes of racing starts ...", "NOW!", "Play game"}));
}

TEST_F(GameplayTest, HelpStopsTheClockWhileItShows) {
    enterRace(8, RaceType::InOrder);
    // On the intro panel the help button only clicks.
    game.tapKey("gameplay", "help_button_default");
    EXPECT_EQ(game.overlay(), "");
    start();
    game.advance(30'000);
    game.tapKey("gameplay", "help_button_default");
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "racehelp");
    game.advance(20'000);
    EXPECT_EQ(race().elapsedSeconds(), 30);
    game.tapKey("racehelp", "background_racehelp");
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "");
    game.advance(1000);
    EXPECT_EQ(race().elapsedSeconds(), 31);
    EXPECT_TRUE(game.showsText("00:31"));
}

TEST_F(GameplayTest, EveryEntryLeavesOneSetOfElements) {
    enterRace(7, RaceType::InOrder);
    start();
    tapAnswer(wrongButton());
    game.tapKey("gameplay", "back_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.scene(), "raceSelection");
    enterRace(7, RaceType::InOrder);
    for (const char* key :
         {"back_button_default", "back_button_txt", "help_button_default", "top_bar_x7", "10_clock",
          "timer", "10_00_countdown_txt", "orvane_logo_button_default", "sunmark_txt",
          "question_txt", "sound_on_button_default", "bronzeline", "go_button_default"}) {
        EXPECT_EQ(game.findAll(key).size(), 1u) << key;
    }
    EXPECT_EQ(game.findAll("answer_box_yellow_1").size(), 1u);
    EXPECT_TRUE(game.findAll("gameplay/cross1.png").empty());
    EXPECT_THAT(game.texts(), Not(Contains("00:01")));
}

// Anna missed 7 x 8 once; in practice she misses it each time it comes: it is listed to
// practise again, the rest as now right, and "Again" starts a fresh practice race.
TEST_F(GameplayTest, APracticeRaceEndsInTheFactsRacedAndTheirAnswers) {
    missedSevenEights(db(), anna);
    enterRace(1, RaceType::Practice);
    EXPECT_NE(game.find("top_bar_practice"), nullptr);
    start();
    while (race().phase() == RacePhase::Running) {
        game.advance(700);
        if (race().questionNumber() == 1) {
            tapAnswer(wrongButton());
            tapAnswer(wrongButton());
            game.advance(RaceState::skipDelayMs);
        } else {
            answerRight();
        }
    }
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "practiceend");
    const auto textOf = [&](const std::string& name) {
        const auto* t = dynamic_cast<const Text*>(game.find(name));
        return t ? t->text() : std::string("(none)");
    };
    EXPECT_EQ(textOf("again_1"), "8 x 7 = 56");
    EXPECT_EQ(textOf("again_2"), "(none)");
    EXPECT_EQ(game.findAll("practiceend/fact_right.png").size(), 11u);
    EXPECT_EQ(textOf("right_12"), "(none)");
    EXPECT_TRUE(db().getUsersRecords().empty());
    game.tapKey("practiceend", "again_button_default");
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(race().phase(), RacePhase::Intro);
    EXPECT_EQ(race().currentOrder(), RaceType::Practice);
}

} // namespace
} // namespace tgp::test
