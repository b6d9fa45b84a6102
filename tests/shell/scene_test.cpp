#include "ShellFixture.hpp"

#include "shell/AssetError.hpp"
#include "shell/Display.hpp"

#include <gmock/gmock.h>

#include <optional>

namespace tgp {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// A screen that writes each of its phases, with the value "v" it was handed, into a log.
class LogScreen : public Screen {
  public:
    LogScreen(Context& ctx, std::string name, std::vector<std::string>& log)
        : Screen(ctx, std::move(name)), log_(log) {}

    std::function<void(LogScreen&)> onCreate;
    std::function<void(LogScreen&)> onWillEnter;
    std::function<void(LogScreen&)> onEnter;
    int visits = 0; // starts again for a screen built anew

    void create() override {
        write("create");
        if (onCreate) {
            onCreate(*this);
        }
    }
    void willEnter() override {
        write("will-enter");
        if (onWillEnter) {
            onWillEnter(*this);
        }
    }
    void enter() override {
        ++visits;
        write("enter " + std::to_string(visits));
        v.reset(); // it was the showing's
        if (onEnter) {
            onEnter(*this);
        }
    }
    void exit() override { log_.push_back(name() + " exit"); }
    void destroy() override { log_.push_back(name() + " destroy"); }
    void overlayBegan(const std::string& o) override { log_.push_back(name() + " began " + o); }
    void overlayEnded(const std::string& o, OverlayResult r) override {
        const int answer = static_cast<int>(r);
        log_.push_back(name() + " ended " + o +
                       (answer ? " answer " + std::to_string(answer) : ""));
    }

    // A touchable square on the screen, logging "<screen> <label>" when tapped.
    void control(const std::string& label, const Rect& r) {
        auto square = view().add(std::make_shared<RectShape>(Color{}));
        square->name = label;
        square->setRect(r);
        square->setTapHandler([this, label] { log_.push_back(name() + " " + label); });
    }

    std::optional<std::string> v;

  private:
    void write(const std::string& what) {
        log_.push_back(name() + " " + what + (v ? " v=" + *v : ""));
    }
    std::vector<std::string>& log_;
};

// Hands a LogScreen its value "v".
HandOver handV(std::string v) {
    return [v = std::move(v)](Screen& s) { static_cast<LogScreen&>(s).v = v; };
}

// The test's screens, named as their ids.
constexpr ScreenId a{0}, b{1}, o{2}, p{3};
const std::map<ScreenId, std::string> names = {{a, "a"}, {b, "b"}, {o, "o"}, {p, "p"}};

class SceneTest : public test::ShellFixture {
  protected:
    std::vector<std::string> log;
    std::map<std::string, std::function<void(LogScreen&)>> setup;

    SceneTest() {
        for (const ScreenId id : {a, b}) {
            scenes.registerScene(id, names.at(id), factory(names.at(id)));
        }
        for (const ScreenId id : {o, p}) {
            scenes.registerOverlay(id, names.at(id), factory(names.at(id)));
        }
    }
    ScreenFactory factory(const std::string& name) {
        return [this, name](Context& c) {
            auto s = std::make_unique<LogScreen>(c, name, log);
            if (const auto it = setup.find(name); it != setup.end()) {
                it->second(*s);
            }
            return s;
        };
    }
    LogScreen* scene(ScreenId id) { return static_cast<LogScreen*>(scenes.keptScene(id)); }
    // Starts on scene a, settled, with a clean log.
    void startOnA() {
        scenes.gotoScene(a, Effect::None, 0);
        advance(0);
        log.clear();
    }
    bool onStage(Screen* s) { return s && s->view().stage() == &scenes.stage(); }
};

TEST_F(SceneTest, RequestsWaitUntilTheHandlerHasReturned) {
    scenes.gotoScene(a, Effect::None, 0);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(scenes.currentScene(), nullptr);
    advance(0);
    EXPECT_THAT(log, ElementsAre("a create", "a will-enter", "a enter 1"));
    EXPECT_EQ(scenes.currentSceneName(), "a");
}

TEST_F(SceneTest, FadeRunsExitFirstAndEnterWhenTheFadeHasFinished) {
    startOnA();
    scenes.gotoScene(b, Effect::Fade, 400, handV("1"));
    advance(0);
    EXPECT_THAT(log, ElementsAre("a exit", "b create v=1", "b will-enter v=1"));
    EXPECT_EQ(scenes.currentSceneName(), "b"); // so that b finds its folder while building
    EXPECT_TRUE(onStage(scene(a)));            // the old picture fades out first
    advance(199);
    EXPECT_TRUE(onStage(scene(a)));
    advance(2);
    EXPECT_FALSE(onStage(scene(a)));
    EXPECT_TRUE(onStage(scene(b)));
    EXPECT_TRUE(scenes.transitioning());
    advance(198);
    EXPECT_EQ(log.size(), 3u);
    advance(1);
    EXPECT_THAT(log, ElementsAre("a exit", "b create v=1", "b will-enter v=1", "b enter 1 v=1"));
    EXPECT_FALSE(scenes.transitioning());
}

TEST_F(SceneTest, CrossFadeShowsBothScenesUntilItEnds) {
    startOnA();
    scenes.gotoScene(b, Effect::CrossFade, 300);
    advance(150);
    EXPECT_TRUE(onStage(scene(a)));
    EXPECT_TRUE(onStage(scene(b)));
    EXPECT_NEAR(scene(b)->view().alpha(), 0.5f, 0.05f);
    advance(150);
    EXPECT_FALSE(onStage(scene(a)));
    EXPECT_EQ(scene(b)->view().alpha(), 1.0f);
    EXPECT_EQ(log.back(), "b enter 1");
}

TEST_F(SceneTest, ScenesAreBuiltOnceAndKeptWithTheirState) {
    startOnA();
    scenes.gotoScene(b, Effect::None, 0, handV("first"));
    scenes.gotoScene(a, Effect::None, 0);
    scenes.gotoScene(b, Effect::None, 0, handV("second"));
    advance(0);
    EXPECT_THAT(log, ElementsAre("a exit", "b create v=first", "b will-enter v=first",
                                 "b enter 1 v=first", "b exit", "a will-enter", "a enter 2",
                                 "a exit", "b will-enter v=second", "b enter 2 v=second"));
}

TEST_F(SceneTest, RemovedCurrentSceneGoesWhenLeftAndIsBuiltAnewNextTime) {
    startOnA();
    scenes.removeScene(a); // as help scenes do just before they leave
    scenes.gotoScene(b, Effect::Fade, 100);
    advance(100);
    EXPECT_THAT(log, ElementsAre("a exit", "b create", "b will-enter", "a destroy", "b enter 1"));
    EXPECT_EQ(scenes.keptScene(a), nullptr);
    log.clear();
    scenes.gotoScene(a, Effect::None, 0);
    advance(0);
    EXPECT_THAT(log, ElementsAre("b exit", "a create", "a will-enter", "a enter 1"));
}

TEST_F(SceneTest, ShowingAnOverlayOverAnotherClosesTheFirst) {
    startOnA();
    scenes.showOverlay(o, Effect::Fade, 200, true);
    advance(200);
    EXPECT_THAT(log, ElementsAre("o create", "o will-enter", "a began o", "o enter 1"));
    log.clear();
    scenes.showOverlay(p, Effect::Fade, 200, true);
    advance(0);
    EXPECT_THAT(log, ElementsAre("o exit", "o destroy", "a ended o", "p create", "p will-enter",
                                 "a began p"));
    EXPECT_EQ(scenes.currentOverlayName(), "p");
    EXPECT_EQ(scenes.stage().children().size(), 4u);
    advance(200);
    EXPECT_EQ(log.back(), "p enter 1");
    scenes.hideOverlay();
    advance(0);
    EXPECT_EQ(log.back(), "a ended p");
    EXPECT_EQ(scenes.currentOverlay(), nullptr);
}

TEST_F(SceneTest, OneMillisecondFadeIsAtOnce) {
    startOnA();
    scenes.showOverlay(o, Effect::Fade, 1, true);
    advance(0);
    EXPECT_EQ(log.back(), "o enter 1");
    EXPECT_EQ(scenes.currentOverlay()->view().alpha(), 1.0f);
}

TEST_F(SceneTest, OverlayShownTwiceStartsFresh) {
    startOnA();
    for (int i = 0; i < 2; ++i) {
        scenes.showOverlay(o, Effect::None, 0, true);
        advance(0);
        scenes.hideOverlay();
        advance(0);
    }
    EXPECT_THAT(log, ElementsAre("o create", "o will-enter", "a began o", "o enter 1", "o exit",
                                 "o destroy", "a ended o", "o create", "o will-enter", "a began o",
                                 "o enter 1", "o exit", "o destroy", "a ended o"));
}

TEST_F(SceneTest, ReentryFromAnOverlayEndsItThenEntersWithWhatItIsHanded) {
    startOnA();
    scenes.showOverlay(o, Effect::None, 0, true);
    advance(0);
    log.clear();
    for (Effect effect : {Effect::Fade, Effect::CrossFade}) {
        scenes.showOverlay(o, Effect::None, 0, true);
        advance(0);
        log.clear();
        scenes.gotoScene(a, effect, 400, handV("back"));
        advance(400);
        EXPECT_THAT(log, ElementsAre("o exit", "o destroy", "a ended o", "a will-enter v=back",
                                     testing::StartsWith("a enter")));
        EXPECT_EQ(scenes.currentOverlay(), nullptr);
    }
}

TEST_F(SceneTest, GoingElsewhereFromAnOverlayClosesItFirst) {
    startOnA();
    scenes.showOverlay(o, Effect::None, 0, true);
    advance(0);
    log.clear();
    scenes.gotoScene(b, Effect::None, 0);
    advance(0);
    EXPECT_THAT(log, ElementsAre("o exit", "o destroy", "a ended o", "a exit", "b create",
                                 "b will-enter", "b enter 1"));
}

TEST_F(SceneTest, ModalOverlayTakesEveryTouchAndNonModalLetsThemThrough) {
    setup["a"] = [](LogScreen& s) { s.control("under", {0, 0, 100, 100}); };
    setup["o"] = [](LogScreen& s) { s.control("own", {200, 0, 100, 100}); };
    startOnA();
    for (bool modal : {true, false}) {
        scenes.showOverlay(o, Effect::Fade, 200, modal);
        advance(200);
        log.clear();
        tap(50, 50);   // the scene's control, beside the overlay's own
        tap(250, 50);  // the overlay's control
        tap(400, 200); // nothing there
        if (modal) {
            EXPECT_THAT(log, ElementsAre("o own"));
        } else {
            EXPECT_THAT(log, ElementsAre("a under", "o own"));
        }
        scenes.hideOverlay();
        advance(0);
    }
}

TEST_F(SceneTest, TouchHeldWhenAModalOverlayComesUpDoesNotAct) {
    setup["a"] = [](LogScreen& s) { s.control("held", {0, 0, 100, 100}); };
    startOnA();
    touch(TouchPhase::Began, 50, 50);
    scenes.showOverlay(o, Effect::None, 0, true);
    advance(0);
    touch(TouchPhase::Ended, 50, 50);
    EXPECT_EQ(log.back(), "o enter 1");
    EXPECT_EQ(scenes.stage().focus(0), nullptr);
}

TEST_F(SceneTest, NothingIsTouchableWhileScenesChange) {
    setup["a"] = [](LogScreen& s) { s.control("button", {0, 0, 100, 100}); };
    startOnA();
    scenes.gotoScene(b, Effect::Fade, 400);
    advance(100);
    tap(50, 50);
    EXPECT_EQ(log.back(), "b will-enter");
}

TEST_F(SceneTest, AnOverlayAnswersTheSceneWhateverClosesIt) {
    const auto answer = static_cast<OverlayResult>(3);
    // o answers, then asks for p, which takes it down; p answers and the scene changes.
    setup["o"] = [this, answer](LogScreen& s) {
        s.onEnter = [this, answer](LogScreen& o) {
            o.setResult(answer);
            scenes.showOverlay(p, Effect::None, 0, true);
        };
    };
    setup["p"] = [this](LogScreen& s) {
        s.onEnter = [this](LogScreen& p) {
            p.setResult(static_cast<OverlayResult>(5));
            scenes.gotoScene(b, Effect::None, 0);
        };
    };
    startOnA();
    scenes.showOverlay(o, Effect::None, 0, true);
    advance(0);
    EXPECT_THAT(log, Contains("a ended o answer 3"));
    EXPECT_THAT(log, Contains("a ended p answer 5")) << "the scene it was shown over";
    EXPECT_THAT(log, Not(Contains(testing::HasSubstr("b ended"))));
}

TEST_F(SceneTest, AnOverlayIsHandedWhatItIsShownWithBeforeItsFirstPhase) {
    startOnA();
    log.clear();
    scenes.showOverlay(o, Effect::None, 0, true, handV("7"));
    scenes.showOverlay(o, Effect::None, 0, true);
    advance(0);
    EXPECT_THAT(log, ElementsAre("o create v=7", "o will-enter v=7", "a began o", "o enter 1 v=7",
                                 "o exit", "o destroy", "a ended o", "o create", "o will-enter",
                                 "a began o", "o enter 1"));
}

TEST_F(SceneTest, AScreenThatCannotBeBuiltGivesWayToTheOneBefore) {
    const auto missing = [](LogScreen&) { throw AssetError("missing picture b/x.png"); };
    const struct {
        const char* phase;
        std::function<void(LogScreen&)> arrange;
        bool entered; // the phases after the one that stopped are skipped
    } cases[] = {
        {"create", [&](LogScreen& s) { s.onCreate = [&](LogScreen& self) { missing(self); }; },
         false},
        {"will-enter", [&](LogScreen& s) { s.onWillEnter = missing; }, false},
        {"enter", [&](LogScreen& s) { s.onEnter = missing; }, true},
    };
    startOnA();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        setup["b"] = c.arrange;
        log.clear();
        testing::internal::CaptureStderr();
        scenes.gotoScene(b, Effect::Fade, 200);
        advance(1000);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("missing picture b/x.png"), std::string::npos);
        EXPECT_EQ(scenes.currentSceneName(), "a");
        EXPECT_EQ(scene(b), nullptr); // built anew when asked for again
        EXPECT_THAT(log.back(), ::testing::StartsWith("a enter"));
        EXPECT_EQ(std::count(log.begin(), log.end(), "b enter 1"), c.entered ? 1 : 0);
        EXPECT_FALSE(scenes.failed());
    }
}

TEST_F(SceneTest, AnOverlayThatCannotBeBuiltClosesAndTheSceneStays) {
    setup["o"] = [](LogScreen& s) {
        s.onCreate = [](LogScreen&) { throw AssetError("missing layout o"); };
    };
    startOnA();
    testing::internal::CaptureStderr();
    scenes.showOverlay(o, Effect::Fade, 200, true);
    advance(1000);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("missing layout o"), std::string::npos);
    EXPECT_EQ(scenes.currentOverlay(), nullptr);
    EXPECT_EQ(scenes.currentSceneName(), "a");
    scenes.showOverlay(p, Effect::None, 0, true);
    advance(0);
    EXPECT_EQ(scenes.currentOverlayName(), "p");
}

TEST_F(SceneTest, TheFirstSceneThatCannotBeBuiltIsAFailure) {
    setup["a"] = [](LogScreen& s) { s.onEnter = [](LogScreen&) { throw AssetError("gone"); }; };
    testing::internal::CaptureStderr();
    scenes.gotoScene(a, Effect::None, 0);
    advance(0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(scenes.failed());
}

TEST_F(SceneTest, LayersRunSceneOverlayNativeCurtain) {
    startOnA();
    scenes.showOverlay(o, Effect::None, 0, false);
    advance(0);
    const auto& layers = scenes.stage().children();
    ASSERT_EQ(layers.size(), 4u);
    Screen* sceneA = scene(a);
    Screen* overlayO = scenes.currentOverlay();
    EXPECT_EQ(sceneA->view().parent(), layers[0].get());
    EXPECT_EQ(overlayO->view().parent(), layers[1].get());
    const auto& natives = static_cast<Group*>(layers[2].get())->children();
    ASSERT_EQ(natives.size(), 2u);
    EXPECT_EQ(natives[0], sceneA->nativePtr());
    EXPECT_EQ(natives[1], overlayO->nativePtr());
}

} // namespace
} // namespace tgp
