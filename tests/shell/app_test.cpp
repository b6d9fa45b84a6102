#include "support/TestGame.hpp"

#include "records/database.hpp"
#include "services/Settings.hpp"
#include "shell/AssetError.hpp"
#include "shell/Context.hpp"
#include "shell/Scene.hpp"
#include "shell/Timers.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace tgp {
namespace {

using ::testing::ElementsAre;

// A home screen with one tappable square and a text field, enough to drive the loop.
constexpr ScreenId other = test::testScreen(0);

class TinyHome : public Screen {
  public:
    TinyHome(Context& ctx, std::vector<std::string>& log) : Screen(ctx, "home"), log_(log) {}
    void create() override {
        log_.push_back("create, analytics initialised " +
                       std::to_string(static_cast<RecordingAnalytics&>(ctx.analytics).initCount));
        square = view().add(std::make_shared<RectShape>(Color{}));
        square->setRect({0, 0, 100, 100});
        square->setTapHandler([this] {
            log_.push_back("tap");
            ctx.scenes->gotoScene(other, Effect::Fade, 400);
        });
        field = nativeLayer().add(
            std::make_shared<TextField>(ctx.renderer, ctx.input, ctx.clock, TextStyle{}));
        field->setRect({200, 0, 100, 30});
    }
    void enter() override { log_.push_back("home enter"); }
    std::shared_ptr<RectShape> square;
    std::shared_ptr<TextField> field;

  private:
    std::vector<std::string>& log_;
};

class AppTest : public ::testing::Test {
  protected:
    std::vector<std::string> log;
    test::TestGame game{{.screens = [this](SceneManager& s, GameContext&) {
        s.registerScene(ScreenId::home, "home",
                        [this](Context& c) { return std::make_unique<TinyHome>(c, log); });
        s.registerScene(other, "other",
                        [](Context& c) { return std::make_unique<Screen>(c, "other"); });
    }}};
    TinyHome& home() { return *static_cast<TinyHome*>(game.scenes().keptScene(ScreenId::home)); }
};

TEST_F(AppTest, StartUpRunsInItsOrder) {
    EXPECT_TRUE(game.platform().statusBarHidden);
    EXPECT_TRUE(std::filesystem::exists(game.dataDir().file("maths.sqlite")));
    EXPECT_TRUE(game.gameContext().db.getUsers().empty());
    EXPECT_EQ(game.scene(), "home");
    // Home is built before the analytics client starts, and is entered at once.
    EXPECT_THAT(log, ElementsAre("create, analytics initialised 0", "home enter"));
    EXPECT_EQ(game.analytics().provider, "flurry");
    EXPECT_EQ(game.analytics().key, game.gameContext().settings.analyticsKey);
    EXPECT_EQ(game.analytics().initCount, 1);
}

TEST_F(AppTest, IdleGameDrawsNothingAndSleepsUntilWoken) {
    game.settle();
    const int frames = game.framesPresented();
    ASSERT_GT(frames, 0);
    const std::uint64_t before = game.now();
    EXPECT_TRUE(game.app().step(-1)); // nothing pending: waits for an event, draws nothing
    EXPECT_EQ(game.now(), before);
    game.advance(60'000);
    EXPECT_EQ(game.framesPresented(), frames);
    home().square->setX(5);
    game.advance(100);
    EXPECT_EQ(game.framesPresented(), frames + 1);
}

TEST_F(AppTest, AMoveOfLessThanAPixelDrawsNoFrame) {
    game.settle();
    const int frames = game.framesPresented();
    const PixelMap map = game.ctx().renderer.pixelMap();
    // Where the square's left edge lands on window pixel column `column`.
    const auto at = [&map](float column) { return (column - map.offsetX) / map.scale; };
    home().square->setX(at(100.25f));
    game.advance(100);
    ASSERT_EQ(game.framesPresented(), frames + 1) << "onto another pixel";
    home().square->setX(at(100.75f));
    game.advance(100);
    EXPECT_EQ(game.framesPresented(), frames + 1) << "still on the same pixel";
    home().square->setX(at(101.25f));
    game.advance(100);
    EXPECT_EQ(game.framesPresented(), frames + 2);
}

TEST_F(AppTest, FramesComeAtMostOncePerRefreshWhileSomethingMoves) {
    game.settle();
    const int frames = game.framesPresented();
    game.tap(50, 50);
    game.advance(400);
    const int during = game.framesPresented() - frames;
    EXPECT_GE(during, 20);
    EXPECT_LE(during, 400 / 16 + 1);
    EXPECT_EQ(game.scene(), "other");
}

TEST_F(AppTest, TimersFireOnTheVirtualClockInOrder) {
    std::vector<std::uint64_t> at;
    Timer a = game.ctx().timers.after(250, [&] { at.push_back(game.now()); });
    Timer b = game.ctx().timers.every(100, [&] { at.push_back(game.now()); });
    const std::uint64_t t0 = game.now();
    game.advance(300);
    for (auto& t : at) {
        t -= t0;
    }
    EXPECT_THAT(at, ElementsAre(100, 200, 250, 300));
}

TEST_F(AppTest, TextGoesToTheFocusedField) {
    game.typeText("lost"); // no field focused yet
    game.tap(250, 10);
    EXPECT_TRUE(game.platform().textInputActive);
    game.typeText("Ann");
    game.platform().pushKey(Event::Kind::KeyBackspace);
    game.platform().pushKey(Event::Kind::KeyReturn);
    game.advance(0);
    EXPECT_EQ(home().field->text(), "An");
    EXPECT_FALSE(game.platform().textInputActive);
    EXPECT_TRUE(game.showsText("An"));
}

// The caret is the only rectangle drawn in the field's place.
bool caretDrawn(test::TestGame& game) {
    const auto& frame = game.platform().lastFrame;
    return std::any_of(frame.begin(), frame.end(), [](const HeadlessPlatform::DrawCall& c) {
        return c.kind == HeadlessPlatform::DrawCall::Kind::Rect && c.rect.x >= 200;
    });
}

TEST_F(AppTest, TheFocusedFieldBlinksItsCaretAndTypingHoldsItOn) {
    game.settle();
    EXPECT_FALSE(caretDrawn(game));
    game.tap(250, 10);
    EXPECT_TRUE(caretDrawn(game));
    const int frames = game.framesPresented();
    game.advance(TextField::CARET_PERIOD_MS / 2 + 20);
    EXPECT_FALSE(caretDrawn(game));
    game.advance(TextField::CARET_PERIOD_MS / 2);
    EXPECT_TRUE(caretDrawn(game));
    // One frame a blink, no more: a child thinking over a name costs no CPU to speak of.
    game.advance(10 * TextField::CARET_PERIOD_MS);
    EXPECT_LE(game.framesPresented() - frames, 2 + 20 + 2);
    game.advance(TextField::CARET_PERIOD_MS / 2 + 20); // off
    ASSERT_FALSE(caretDrawn(game));
    game.typeText("A");
    EXPECT_TRUE(caretDrawn(game));
    game.platform().pushKey(Event::Kind::KeyReturn);
    game.advance(20);
    EXPECT_FALSE(caretDrawn(game));
    const std::uint64_t before = game.now();
    EXPECT_TRUE(game.app().step(-1)); // unfocused, the game sleeps again
    EXPECT_EQ(game.now(), before);
}

TEST_F(AppTest, AlertAnswerGoesToItsHandlerOnce) {
    std::vector<int> answers;
    const int id = game.platform().showAlert("Rate", "Please", {"Yes", "No"});
    game.ctx().alertHandlers[id] = [&](const Event& e) { answers.push_back(e.buttonIndex); };
    game.platform().answerAlert(id, 2);
    game.platform().answerAlert(id, 1);
    game.advance(0);
    EXPECT_THAT(answers, ElementsAre(2));
    EXPECT_TRUE(game.ctx().alertHandlers.empty());
}

TEST_F(AppTest, QuitEndsTheLoop) {
    Event quit;
    quit.kind = Event::Kind::Quit;
    game.platform().push(quit);
    EXPECT_FALSE(game.app().step(0));
}

TEST(AppStart, AHomeThatCannotBeBuiltEndsTheGameWithStatusOne) {
    struct Broken : Screen {
        using Screen::Screen;
        void create() override { throw AssetError("missing layout home"); }
    };
    testing::internal::CaptureStderr();
    test::TestGame game{{.screens = [](SceneManager& s, GameContext&) {
        s.registerScene(ScreenId::home, "home",
                        [](Context& c) { return std::make_unique<Broken>(c, "home"); });
    }}};
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("missing layout home"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(game.app().run(), 1);
}

} // namespace
} // namespace tgp
