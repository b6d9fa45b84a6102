// The keyboard and the wheel on every screen of the game, headless: each key is a tap on
// the screen's control, so it obeys the same rules a finger does.

#include "game/Game.hpp"
#include "help/htmlview.hpp"
#include "navigation/navigate.hpp"
#include "players/profiles.hpp"
#include "race/gameplay.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/HoldGate.hpp"
#include "shell/Keys.hpp"
#include "shell/conf.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tgp::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr const char* anna = "Anna";
constexpr Color RING{255, 214, 0, 255};

// Keeps the answers of the overlays shown over it.
constexpr ScreenId answers = testScreen(0);

class AnswerLog : public Screen {
  public:
    explicit AnswerLog(Context& ctx) : Screen(ctx, "answers") {}
    void overlayEnded(const std::string&, OverlayResult result) override {
        answers.push_back(result);
    }
    std::vector<OverlayResult> answers;
};

class KeysTest : public ::testing::Test {
  protected:
    void addPlayer() {
        game.gameContext().db.insertUser(anna, "user_pink_medium_car");
        game.scenes().gotoScene(ScreenId::home, Effect::None, 0);
        ASSERT_TRUE(game.settle());
    }
    void key(Key k) {
        game.pressKey(k);
        game.settle();
    }
    void enter() {
        game.pressReturn();
        game.settle();
    }
    Gameplay& gameplay() {
        return dynamic_cast<Gameplay&>(*game.scenes().keptScene(ScreenId::gameplay));
    }
    const RaceState& race() { return gameplay().race(); }
    void enterRace(int level = 7) {
        game.scenes().gotoScene(ScreenId::gameplay, Effect::CrossFade, 300,
                                handOver(ChosenRace{anna, level, RaceType::InOrder}));
        ASSERT_TRUE(game.settle());
    }
    // GO, and "Play game" where the racing time starts with its panel.
    void go() {
        enter();
        if (race().phase() == RacePhase::StartPanel) {
            enter();
        }
    }
    // The light band of the focus ring drawn in the latest frame, if any.
    std::optional<Rect> ring() {
        game.advance(20);
        for (const auto& call : game.platform().lastFrame) {
            if (call.kind == HeadlessPlatform::DrawCall::Kind::Rect && call.color == RING) {
                return call.rect; // the top side: as wide as the ring
            }
        }
        return std::nullopt;
    }
    // The overlay's object where the scene beneath has one of the same name.
    DisplayObject& topmost(const std::string& name) { return *game.findAll(name).back(); }
    ScrollArea& strip() { return dynamic_cast<ScrollArea&>(*game.find("scroller")); }
    long count(const std::string& sound) {
        return std::count(game.sounds().begin(), game.sounds().end(), "audio/" + sound + ".wav");
    }

    TestGame game{{.screens = [](SceneManager& scenes, GameContext& game) {
        registerScreens(scenes, game);
        scenes.registerScene(answers, "answers",
                             [](Context& ctx) { return std::make_unique<AnswerLog>(ctx); });
    }}};
};

TEST_F(KeysTest, ArrowsMoveARingAlongTheStripAndReturnOpensTheTableInFocus) {
    addPlayer();
    EXPECT_FALSE(ring()) << "no ring until a key asks for one";
    key(Key::Right); // shows the ring on the first table
    const Rect x1 = game.find("x1_button_default")->screenRect();
    const auto first = ring();
    ASSERT_TRUE(first);
    EXPECT_LT(first->x, x1.x);
    EXPECT_GT(first->x + first->w, x1.x + x1.w);

    for (int i = 0; i < 6; ++i) {
        key(Key::Right);
    }
    key(Key::Left);
    key(Key::Down); // down and up move along the strip too
    EXPECT_LT(ring()->x, game.find("x7_button_default")->screenRect().x);
    enter();
    EXPECT_EQ(game.scene(), "raceSelection");
    EXPECT_THAT(game.events(), Contains("Race selection 7"));
    EXPECT_EQ(count("Navbuttons_mono"), 1);
}

TEST_F(KeysTest, TheRingScrollsTheStripToTheLastGroupAndStopsThere) {
    addPlayer();
    EXPECT_EQ(strip().scrollX(), 0);
    for (int i = 0; i < 20; ++i) {
        key(Key::Right);
    }
    // Wholly on show: inside the strip's window and the content area, not in a band.
    const Rect window = strip().screenRect();
    const Rect last = game.find("x7_8_9_button_default")->screenRect();
    EXPECT_GT(strip().scrollX(), 0);
    EXPECT_GE(last.x, std::max(window.x, 0.0f));
    EXPECT_LE(last.x + last.w, std::min(window.x + window.w, game.ctx().conf.contentWidth));
    const auto shown = ring();
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->x + shown->w, game.ctx().conf.contentWidth);
    enter();
    EXPECT_THAT(game.events(), Contains("Race selection 7, 8, 9"));
}

TEST_F(KeysTest, WithoutAPlayerATableKeyAsksForOneAsATouchDoes) {
    key(Key::Right);
    enter();
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "appstartpopup");
    key(Key::Back);
    EXPECT_EQ(game.overlay(), "");
    enter();
    EXPECT_EQ(game.overlay(), "appstartpopup");
    enter(); // its main button: a new player
    EXPECT_EQ(game.overlay(), "adduser");
}

TEST_F(KeysTest, AModalOverlayTakesTheKeysAndTheWheelFromTheScreenBeneath) {
    addPlayer();
    key(Key::Right);
    game.tapKey("home", "sunmark_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "market");
    const auto before = ring();
    key(Key::Right);
    enter();
    game.wheel(strip().screenRect().x + 20, strip().screenRect().y + 20, 0, 120);
    game.settle();
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(strip().scrollX(), 0);
    EXPECT_EQ(ring()->x, before->x);
    key(Key::Back);
    EXPECT_EQ(game.overlay(), "");
}

TEST_F(KeysTest, TheWheelScrollsTheStripUnderThePointerOnly) {
    addPlayer();
    const Rect window = strip().screenRect();
    game.wheel(window.x + 10, window.y + window.h - 5, 0, 80); // a mouse wheel: vertical
    EXPECT_EQ(strip().scrollX(), 80);
    game.wheel(window.x + 10, window.y + window.h - 5, -30, 0); // a touchpad: sideways
    EXPECT_EQ(strip().scrollX(), 50);
    game.wheel(window.x + 10, window.y + window.h - 5, 0, -1000);
    EXPECT_EQ(strip().scrollX(), 0);
    game.wheel(window.x + 10, window.y - 5, 0, 80); // above the strip
    EXPECT_EQ(strip().scrollX(), 0);
}

TEST_F(KeysTest, TheWheelScrollsAHelpPage) {
    game.tapKey("home", "orvane_logo_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "helpoverlay");
    auto* page = dynamic_cast<HtmlView*>(game.find("webView"));
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->contentHeight(), page->height()) << "the page must be longer than its view";
    const Rect r = page->screenRect();
    game.wheel(r.x + r.w / 2, r.y + r.h / 2, 0, 40);
    EXPECT_EQ(page->scrollY(), 40);
    game.wheel(r.x + r.w / 2, r.y + r.h / 2, 0, -400);
    EXPECT_EQ(page->scrollY(), 0);
    key(Key::Back);
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "");
}

// Up and Down by a line, the page keys by a view less a line, Home and End to the ends;
// a ring never shows for them there.
TEST_F(KeysTest, TheArrowsAndThePageKeysScrollAHelpPage) {
    game.tapKey("home", "orvane_logo_button_default");
    ASSERT_TRUE(game.settle());
    auto* page = dynamic_cast<HtmlView*>(game.find("webView"));
    ASSERT_NE(page, nullptr);
    const float end = page->contentHeight() - page->height();
    const float line = HtmlView::scrollLine;
    const float screenful = page->height() - line;
    ASSERT_GT(end, screenful + 2 * line) << "the page must be longer than two views";
    const struct {
        Key key;
        float expected;
    } steps[] = {
        {Key::Down, line},
        {Key::Down, 2 * line},
        {Key::Up, line},
        {Key::PageDown, line + screenful},
        {Key::PageUp, line},
        {Key::End, end},
        {Key::Down, end},
        {Key::PageDown, end},
        {Key::PageUp, end - screenful},
        {Key::Home, 0},
        {Key::Up, 0},
        {Key::PageUp, 0},
    };
    for (const auto& [k, expected] : steps) {
        key(k);
        EXPECT_EQ(page->scrollY(), expected) << static_cast<int>(k);
    }
    EXPECT_EQ(game.app().keys().inFocus(), nullptr);
    EXPECT_EQ(game.overlay(), "helpoverlay");
}

// Where no page is on show they scroll nothing and Up and Down still walk the strip.
TEST_F(KeysTest, ThePageKeysLeaveAScreenWithoutAPageAsItWas) {
    addPlayer();
    for (const Key k : {Key::PageDown, Key::End, Key::Home, Key::PageUp}) {
        key(k);
    }
    EXPECT_EQ(strip().scrollX(), 0);
    EXPECT_FALSE(ring());
    key(Key::Down);
    key(Key::Down);
    EXPECT_EQ(game.app().keys().inFocus()->name, "x2_button_default");
}

TEST_F(KeysTest, RaceSelectionBackAndTheRaceTypesInFocus) {
    addPlayer();
    key(Key::Right);
    enter(); // table 1
    ASSERT_EQ(game.scene(), "raceSelection");
    key(Key::Right); // In Order, the one open race type
    key(Key::Right); // Random is locked: the ring goes there, Return does nothing
    enter();
    EXPECT_EQ(game.scene(), "raceSelection");
    key(Key::Left);
    enter();
    EXPECT_EQ(game.scene(), "gameplay");
    key(Key::Back); // no way back while the intro panel is up
    EXPECT_EQ(game.scene(), "gameplay");
    go();
    key(Key::Back);
    EXPECT_EQ(game.scene(), "raceSelection");
    key(Key::Back);
    EXPECT_EQ(game.scene(), "home");
}

TEST_F(KeysTest, DigitsAnswerTheRaceOnlyOnceGoIsPressed) {
    addPlayer();
    enterRace();
    const int right = race().answers().correctPosition;
    const Key digits[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4};
    key(digits[right - 1]);
    EXPECT_EQ(race().score(), 0) << "the intro panel is up";
    go();
    ASSERT_EQ(race().phase(), RacePhase::Running);
    const int correct = race().answers().correctPosition;
    key(digits[correct % 4]); // a wrong one: a cross, no point
    EXPECT_EQ(race().score(), 0);
    EXPECT_THAT(game.sounds(), Contains("audio/Wrongsticker_02.wav"));
    key(digits[correct - 1]);
    EXPECT_EQ(race().score(), 1);
    EXPECT_THAT(game.sounds(), Contains("audio/Yes_button_mono.wav"));
}

// Each result overlay over the race: what Return and Escape report to it.
struct ResultCase {
    const char* overlay;
    bool enter; // Return, else Escape
    OverlayResult reported;
};

class ResultKeys : public KeysTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultKeys, PressTheOverlaysButton) {
    const ResultCase& c = GetParam();
    addPlayer();
    game.scenes().gotoScene(answers, Effect::None, 0);
    ASSERT_TRUE(game.settle());
    const std::string overlay = c.overlay;
    HandOver args;
    if (overlay == "didnotwinpopup") {
        args = handOver(LostRace{7});
    } else if (overlay == "tenminendpopup") {
        args = handOver(AllowanceOver{anna});
    } else if (overlay == "practiceend") {
        args = handOver(PracticeDone{anna, {{7, 8, false}}});
    } else if (overlay != "racehelp") {
        args = handOver(WonRace{.round = 1, .type = RaceType::InOrder});
    }
    game.scenes().showOverlay(screenNamed(c.overlay), Effect::Fade, 200, true, std::move(args));
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), c.overlay);
    if (c.enter) {
        game.pressReturn();
    } else {
        game.pressKey(Key::Back);
    }
    auto& log = dynamic_cast<AnswerLog&>(*game.scenes().currentScene());
    EXPECT_EQ(log.answers, std::vector{c.reported});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ResultKeys,
    ::testing::Values(ResultCase{"didnotwinpopup", true, OverlayResult::playAgain},
                      ResultCase{"didnotwinpopup", false, OverlayResult::closedButton},
                      ResultCase{"gameover", true, OverlayResult::playNext},
                      ResultCase{"gameover", false, OverlayResult::closedButton},
                      ResultCase{"trophypopup", true, OverlayResult::playNext},
                      ResultCase{"trophypopup", false, OverlayResult::closedButton},
                      ResultCase{"newrecordpopup", true, OverlayResult::playNext},
                      ResultCase{"newrecordpopup", false, OverlayResult::closedButton},
                      ResultCase{"tenminendpopup", true, OverlayResult::closedBtnTenMinEndPopUp},
                      ResultCase{"tenminendpopup", false, OverlayResult::closedBtnTenMinEndPopUp},
                      ResultCase{"racehelp", false, OverlayResult::helpscreenpopup},
                      ResultCase{"practiceend", true, OverlayResult::playAgain}),
    [](const auto& info) {
        return std::string(info.param.overlay) + (info.param.enter ? "Return" : "Escape");
    });

TEST_F(KeysTest, ANewPlayerByKeyboard) {
    game.tapKey("home", "change_user_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "adduser");
    const auto car = [&] {
        return dynamic_cast<const Picture&>(topmost("user_blue_medium_car_home")).path();
    };
    const std::string firstCar = car();
    // The name takes typing at once; the arrows and digits belong to it meanwhile.
    game.typeText("Bo1");
    key(Key::Right);
    EXPECT_EQ(car(), firstCar);
    enter(); // puts the keyboard away only
    EXPECT_EQ(game.overlay(), "adduser");
    key(Key::Right);
    EXPECT_NE(car(), firstCar);
    key(Key::Left);
    EXPECT_EQ(car(), firstCar);
    enter(); // OK
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(game.showsText("Bo1"));
}

// Tab leaves the name for the control after it, which Return then presses.
TEST_F(KeysTest, TabLeavesTheNameForTheNextControl) {
    game.tapKey("home", "change_user_button_default");
    ASSERT_TRUE(game.settle());
    game.typeText("Cy");
    key(Key::Next);
    EXPECT_EQ(game.scenes().stage().textInputTarget, nullptr);
    ASSERT_NE(game.app().keys().inFocus(), nullptr);
    EXPECT_EQ(game.app().keys().inFocus()->name, "green_button_default");
    enter();
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(game.showsText("Cy"));
}

// The help overlay's controls: close and the grown-ups' door on the top row, then the tabs.
TEST_F(KeysTest, TabGoesThroughEveryControlInReadingOrderAndRound) {
    game.tapKey("home", "orvane_logo_button_default");
    ASSERT_TRUE(game.settle());
    const std::vector<std::string> order = {"close_button_default", "parents_button_default",
                                            "use_app_default",      "about_brandx_default",
                                            "about_orvane_default", "credits_default"};
    std::vector<std::string> seen;
    for (const DisplayObject* o : game.app().keys().controls()) {
        seen.push_back(o->name);
    }
    EXPECT_EQ(seen, order);
    const auto inFocus = [&] { return game.app().keys().inFocus()->name; };
    for (const std::string& name : order) {
        key(Key::Next);
        EXPECT_EQ(inFocus(), name);
        const auto shown = ring();
        ASSERT_TRUE(shown) << name;
        const Rect r = game.app().keys().inFocus()->screenRect();
        EXPECT_TRUE(shown->x < r.x && shown->x + shown->w > r.x + r.w) << name;
    }
    key(Key::Next);
    EXPECT_EQ(inFocus(), order.front());
    key(Key::Previous);
    EXPECT_EQ(inFocus(), order.back());
    key(Key::Previous);
    EXPECT_EQ(inFocus(), order[order.size() - 2]);
}

// Return held on the door for the hold's whole time opens it, as a finger does; let go
// earlier, nothing.
TEST_F(KeysTest, ReturnHeldOpensTheParentsDoor) {
    game.tapKey("home", "orvane_logo_button_default");
    ASSERT_TRUE(game.settle());
    key(Key::Next);
    key(Key::Next);
    ASSERT_EQ(game.app().keys().inFocus()->name, "parents_button_default");
    game.pressReturn(KeyPhase::Down);
    game.advance(holdGateMs / 2);
    game.pressReturn(KeyPhase::Up);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "helpoverlay");
    enter(); // a press at once is no hold either
    EXPECT_EQ(game.overlay(), "helpoverlay");
    game.pressReturn(KeyPhase::Down);
    game.advance(holdGateMs);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "parentscorner");
    game.pressReturn(KeyPhase::Up); // lets go on the new screen: nothing is pressed there
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "parentscorner");
}

TEST_F(KeysTest, PlayerOverlaysGoBackWithoutLosingAPlayer) {
    addPlayer();
    game.tapKey("home", "change_user_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "changeuser");
    game.tapKey("changeuser", "red_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "deleteuser");
    enter(); // no main button here: deleting takes a tap
    EXPECT_EQ(game.overlay(), "deleteuser");
    key(Key::Back); // Keep
    EXPECT_EQ(game.overlay(), "changeuser");
    EXPECT_TRUE(game.gameContext().db.getUserDetails(anna).has_value());
    enter(); // OK
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(game.showsText(anna));
}

// The change of player has no close button; Escape leaves it as a child expects: back
// home with the player who was there, nothing chosen or remembered, and after a deletion
// with a player who is still there.
TEST_F(KeysTest, EscapeLeavesTheChangeOfPlayerWithNothingChanged) {
    Database& db = game.gameContext().db;
    db.insertUser("Ben", "user_black_slow_car");
    addPlayer(); // Anna, the newest, is on show
    ASSERT_TRUE(game.showsText(anna));
    const RememberedPlayer remembered = loadRememberedPlayer(game.ctx().folders);
    game.tapKey("home", "change_user_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "changeuser");
    key(Key::Right); // another player shown, not chosen
    key(Key::Back);
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(game.scene(), "home");
    EXPECT_TRUE(game.showsText(anna));
    EXPECT_FALSE(game.showsText("Ben"));
    EXPECT_EQ(loadRememberedPlayer(game.ctx().folders).user, remembered.user);

    game.tapKey("home", "change_user_button_default");
    ASSERT_TRUE(game.settle());
    const std::string deleted = db.getUsers().front().user_name; // the one shown first
    game.tapKey("changeuser", "red_button_default");
    ASSERT_TRUE(game.settle());
    game.tapKey("deleteuser", "red_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "changeuser");
    key(Key::Back);
    EXPECT_EQ(game.overlay(), "");
    const std::string left = deleted == anna ? "Ben" : anna;
    EXPECT_TRUE(game.showsText(left));
    EXPECT_FALSE(game.showsText(deleted));
    EXPECT_EQ(db.getUsers().size(), 1u);
}

TEST_F(KeysTest, HelpPicturesLeaveOnReturnAndEscape) {
    addPlayer();
    for (const bool byReturn : {true, false}) {
        game.tapKey("home", "help_button_default");
        ASSERT_TRUE(game.settle());
        ASSERT_EQ(game.scene(), "homehelp");
        byReturn ? enter() : key(Key::Back);
        EXPECT_EQ(game.scene(), "home");
    }
}

TEST_F(KeysTest, AKeyDuringAChangeOfSceneIsSwallowedAsATouchIs) {
    addPlayer();
    key(Key::Right);
    enter();
    ASSERT_EQ(game.scene(), "raceSelection");
    const long sounds = count("Navbuttons_mono");
    game.pressKey(Key::Back); // back to home: a 300 ms cross-fade begins
    game.advance(100);
    game.pressKey(Key::Back);
    game.pressReturn();
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(count("Navbuttons_mono"), sounds + 1);
}

TEST_F(KeysTest, KeysWithNothingToPressDoNothing) {
    addPlayer();
    const auto frames = game.framesPresented();
    for (const Key k : {Key::Back, Key::Digit1, Key::Digit4}) {
        key(k);
    }
    enter();
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(game.framesPresented(), frames);
}

} // namespace
} // namespace tgp::test
