#include "help/htmlview.hpp"
#include "help/orvanesunmark.hpp"
#include "help/rateThisApp.hpp"
#include "help/screens.hpp"
#include "navigation/overlays.hpp"
#include "platform/KeyValueBox.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/conf.hpp"
#include "shell/factory.hpp"
#include "support/TestGame.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace tgp {
namespace {

// The scenes the help screens lead to, standing in for the game's own: each counts the
// touches that reach it, so a test sees what a help picture lets through.
class CountingScene : public Screen, public Takes<ShownPlayer>, public Takes<ChosenTable> {
  public:
    CountingScene(Context& ctx, std::string name) : Screen(ctx, std::move(name)) {}
    void create() override {
        auto floor = view().add(std::make_shared<RectShape>(WHITE));
        floor->setRect({0, 0, 480, 320});
        floor->setTouchHandler([this](const TouchEvent&) {
            ++touches;
            return true;
        });
    }
    const ChosenTable& table() const { return Takes<ChosenTable>::args(); }
    void overlayEnded(const std::string&, OverlayResult result) override {
        answers.push_back(result);
    }
    int touches = 0;
    std::vector<OverlayResult> answers;
};

void registerWithStandIns(SceneManager& scenes, GameContext& game) {
    registerHelpScreens(scenes, game);
    for (const ScreenId id : {ScreenId::home, ScreenId::raceSelection, ScreenId::gameplay}) {
        const std::string name(screenName(id));
        scenes.registerScene(
            id, name, [name](Context& ctx) { return std::make_unique<CountingScene>(ctx, name); });
    }
}

test::TestGameOptions options(const std::string& locale = "GB",
                              const std::string& platform = "Linux") {
    test::TestGameOptions o;
    o.screens = registerWithStandIns;
    o.device.localeCountry = locale;
    o.device.platformName = platform;
    return o;
}

int count(const std::vector<std::string>& all, const std::string& one) {
    return static_cast<int>(std::count(all.begin(), all.end(), one));
}

// ---- help overlay

class HelpOverlayTest : public ::testing::Test {
  protected:
    HelpOverlayTest() {
        game.scenes().showOverlay(ScreenId::helpoverlay, Effect::Fade, 200, true);
        game.settle();
    }
    std::vector<DisplayObject*> views() { return game.findAll("webView"); }
    std::string page() {
        auto shown = views();
        return shown.size() == 1 ? static_cast<HtmlView*>(shown[0])->page() : "";
    }
    test::TestGame game{options()};
};

TEST_F(HelpOverlayTest, OpensOnTheFirstPageAndEachButtonReplacesIt) {
    ASSERT_EQ(views().size(), 1u);
    EXPECT_EQ(page(), "html/info-help.html");
    const Rect area = game.keyRect("helpoverlay", "background_webView");
    EXPECT_EQ(views().front()->screenRect(), area);
    for (const char* text :
         {"How to use this App", "Orvane's \nSunmark", "About Orvane", "Credits"}) {
        EXPECT_TRUE(game.showsText(text)) << text;
    }
    struct Case {
        const char* layoutKey;
        const char* page;
    };
    const Case cases[] = {
        {"credits_default", "html/info-credits.html"},
        {"about_orvane_default", "html/info-about-orvane.html"}, // the "About Orvane" button
        {"about_brandx_default", "html/orvane-sunmark.html"},
        {"use_app_default", "html/info-help.html"},
    };
    for (const auto& c : cases) {
        const auto soundsBefore = game.sounds().size();
        game.tapKey("helpoverlay", c.layoutKey);
        EXPECT_EQ(views().size(), 1u) << c.layoutKey;
        EXPECT_EQ(page(), c.page);
        ASSERT_EQ(game.sounds().size(), soundsBefore + 1);
        EXPECT_EQ(game.sounds().back(), "audio/Navbuttons_mono.wav");
        game.advance(100);
        EXPECT_EQ(views().size(), 1u);
    }
    EXPECT_TRUE(game.events().empty()) << "the opener logs for this overlay";
}

// A finger on a phone scrolls the page as the mouse does, and the page keeps its own drag
// when the finger leaves it.
TEST_F(HelpOverlayTest, AFingerDragScrollsThePage) {
    auto* view = dynamic_cast<HtmlView*>(game.find("webView"));
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->contentHeight(), view->height() + 100);
    const Rect r = view->screenRect();
    const float x = r.x + r.w / 2, y = r.y + r.h - 10;
    const std::int64_t finger = 3;
    game.press(x, y, finger);
    for (int step = 1; step <= 10; ++step) {
        game.move(x, y - 10.0f * static_cast<float>(step), finger);
    }
    game.release(x, y - 100, finger);
    EXPECT_EQ(view->scrollY(), 100);
    game.press(x, r.y + 10, finger);
    game.move(x, r.y + 10 + 400, finger);
    game.move(x, 2000, finger); // off the view and the screen
    game.release(x, 2000, finger);
    EXPECT_EQ(view->scrollY(), 0);
    EXPECT_EQ(page(), "html/info-help.html") << "a drag opens no link";
    EXPECT_EQ(game.overlay(), "helpoverlay");
}

TEST_F(HelpOverlayTest, CloseTakesThePageDownBeforeTheFadeHome) {
    ASSERT_EQ(views().size(), 1u);
    game.tapKey("helpoverlay", "close_button_default");
    EXPECT_TRUE(views().empty()) << "gone before the fade starts";
    EXPECT_EQ(game.sounds(), (std::vector<std::string>{"audio/Navbuttons_mono.wav"}));
    EXPECT_EQ(game.overlay(), "helpoverlay") << "the fade has only begun";
    game.advance(200); // halfway through the fade
    EXPECT_TRUE(views().empty());
    game.settle();
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(static_cast<CountingScene*>(game.scenes().currentScene())->answers,
              std::vector{OverlayResult::none});
}

// ---- the three help pictures

TEST(HelpPictures, TheHelpScenesLeaveOnTheFirstTouchAndAreBuiltAfreshEachTime) {
    test::TestGame game(options());
    auto* home = static_cast<CountingScene*>(game.scenes().currentScene());

    game.scenes().gotoScene(ScreenId::homehelp, Effect::Fade, 400);
    game.settle();
    game.press(100, 100);
    game.settle();
    EXPECT_EQ(game.scene(), "home");
    EXPECT_EQ(game.scenes().keptScene(ScreenId::homehelp), nullptr)
        << "built afresh at its next opening";
    EXPECT_EQ(home->touches, 0);

    game.scenes().gotoScene(ScreenId::raceselectionhelp, Effect::Fade, 400);
    game.settle();
    game.tap(300, 200);
    game.settle();
    EXPECT_EQ(game.scene(), "raceSelection");
    EXPECT_EQ(static_cast<CountingScene*>(game.scenes().currentScene())->table(), ChosenTable{});
    EXPECT_EQ(game.scenes().keptScene(ScreenId::raceselectionhelp), nullptr);
}

TEST(HelpPictures, RaceHelpHandsItsAnswerToTheRace) {
    test::TestGame game(options());
    game.scenes().gotoScene(ScreenId::gameplay, Effect::None, 0);
    game.settle();
    auto* race = static_cast<CountingScene*>(game.scenes().currentScene());
    game.scenes().showOverlay(ScreenId::racehelp, Effect::Fade, 400, false);
    game.settle();
    game.press(240, 150);
    game.move(250, 150);
    game.release(250, 150);
    game.settle();
    EXPECT_EQ(race->answers, std::vector{OverlayResult::helpscreenpopup});
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(race->touches, 0) << "not even the rest of the touch";
}

TEST(HelpAnalytics, TheOverlaysThatLogStartTheClientThemselves) {
    for (const char* name : {"market", "orvanesunmark"}) {
        SCOPED_TRACE(name);
        test::TestGameOptions o = options();
        o.start = false; // no start-up to have started it
        test::TestGame game(o);
        game.scenes().gotoScene(ScreenId::home, Effect::None, 0);
        game.settle();
        ASSERT_EQ(game.analytics().initCount, 0);
        game.scenes().showOverlay(screenNamed(name), Effect::Fade, 200, true);
        game.settle();
        EXPECT_EQ(game.analytics().initCount, 1);
        EXPECT_EQ(game.analytics().key, game.gameContext().settings.analyticsKey);
        EXPECT_EQ(game.analytics().provider, "flurry");
    }
}

// ---- market and its press-and-hold gate

class MarketTest : public ::testing::Test {
  protected:
    explicit MarketTest(const std::string& platform = "Linux") : game(options("GB", platform)) {
        game.scenes().showOverlay(ScreenId::market, Effect::Fade, 200, true);
        game.settle();
        const Rect r = game.keyRect("market", "promo_screen_popYES");
        yesX = r.x + r.w / 2;
        yesY = r.y + r.h / 2;
    }
    std::optional<std::int64_t> rateStatus() {
        return KeyValueBox(game.platform().documentsDir(), RATE_BOX_NAME).getInt("status");
    }
    DisplayObject* pressedLook() { return game.find("market/promo_screen_popYES_over.png"); }

    test::TestGame game;
    float yesX = 0, yesY = 0;
};

TEST_F(MarketTest, ReleasedBeforeTheHoldCompletesLeavesNoTrace) {
    ASSERT_EQ(game.overlay(), "market");
    game.press(yesX, yesY);
    ASSERT_NE(pressedLook(), nullptr);
    const Conf& conf = game.ctx().conf;
    EXPECT_EQ(pressedLook()->screenRect(),
              (Rect{134 * conf.CONTENT_SCALE_X, 250.5f * conf.CONTENT_SCALE_Y,
                    300 * conf.CONTENT_SCALE_X, 53 * conf.CONTENT_SCALE_Y}));
    game.advance(1499);
    game.release(yesX, yesY);
    EXPECT_EQ(pressedLook(), nullptr);
    game.advance(5000);
    EXPECT_EQ(game.overlay(), "market");
    EXPECT_FALSE(rateStatus()) << "the rating prompt was not consulted";
    EXPECT_TRUE(game.events().empty());
}

TEST_F(MarketTest, HeldFor1500MsOpensTheBooksAndConsultsTheRatingPromptOnce) {
    game.press(yesX, yesY);
    game.advance(700);
    game.move(5, 5); // sliding off neither cancels nor restarts the hold
    game.advance(799);
    EXPECT_EQ(game.overlay(), "market");
    game.advance(1);
    game.settle();
    EXPECT_EQ(game.overlay(), "orvanesunmark");
    EXPECT_EQ(rateStatus(), 1);
    EXPECT_EQ(game.events(), (std::vector<std::string>{"Marketing - click to view"}));
    game.release(5, 5);
    EXPECT_EQ(pressedLook(), nullptr);
    EXPECT_EQ(rateStatus(), 1);
}

TEST_F(MarketTest, CloseButton) {
    game.tapKey("market", "close_button_default");
    game.settle();
    EXPECT_EQ(game.overlay(), "");
    EXPECT_EQ(game.sounds(), (std::vector<std::string>{"audio/Navbuttons_mono.wav"}));
    EXPECT_EQ(game.events(), (std::vector<std::string>{"Marketing - click to close"}));
}

class DueMarketTest : public MarketTest {
  protected:
    DueMarketTest() : MarketTest("Android") {}
};

TEST_F(DueMarketTest, TheDueRatingAlertComesOverTheBookOverlay) {
    KeyValueBox box(game.platform().documentsDir(), RATE_BOX_NAME);
    box.setInt("status", RATE_STATUS_RATE_COUNT);
    box.save();
    game.press(yesX, yesY);
    game.advance(1500);
    game.release(yesX, yesY);
    game.settle();
    game.advance(4000);
    EXPECT_TRUE(game.platform().alerts.empty());
    game.advance(1000);
    ASSERT_EQ(game.platform().alerts.size(), 1u);
    EXPECT_EQ(game.overlay(), "orvanesunmark");
    game.platform().answerAlert(game.platform().alerts[0].id, 1);
    game.advance(0);
    EXPECT_EQ(game.platform().openedAddresses,
              (std::vector<std::string>{"market://details?id=" +
                                        game.gameContext().settings.androidPackageId}));
    EXPECT_EQ(KeyValueBox(game.platform().documentsDir(), RATE_BOX_NAME).getInt("status"),
              RATE_STATUS_RATED);
}

// ---- book overlay

const std::vector<std::string> UK_SET{"UK_book1", "UK_book2", "UK_book3", "UK_book4",
                                      "UK_book5", "UK_book6", "UK_book7", "UK_book8"};
const std::vector<std::string> US_SET{"US_book1", "US_book2", "US_book6", "US_book7", "US_book8"};

TEST(Books, TheRegionPicksTheSet) {
    struct Case {
        const char* locale;
        const char* region;
        float height;
    };
    const Case cases[] = {{"GB", "GB", 155}, {"US", "US", 145}, {"CA", "US", 145}, {"", "US", 145}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        test::TestGame game(options(c.locale));
        EXPECT_EQ(getLanguage(game.ctx()), c.region);
        game.scenes().showOverlay(ScreenId::orvanesunmark, Effect::Fade, 200, true);
        game.settle();
        const bool uk = std::string(c.region) == "GB";
        const auto& names = uk ? UK_SET : US_SET;
        const Conf& conf = game.ctx().conf;
        for (std::size_t i = 0; i < names.size(); ++i) {
            auto* book = dynamic_cast<ImageButton*>(game.find(names[i]));
            ASSERT_NE(book, nullptr) << names[i];
            EXPECT_EQ(book->id, static_cast<int>(i) + 1);
            EXPECT_EQ(book->normalPath(),
                      "home/" + names[i] + "_default" + game.ctx().images.suffix() + ".png");
            EXPECT_FLOAT_EQ(book->x(), static_cast<float>(i) * 133 * conf.CONTENT_SCALE_X);
            EXPECT_FLOAT_EQ(book->width(), 120 * conf.CONTENT_SCALE_X);
            EXPECT_FLOAT_EQ(book->height(), c.height * conf.CONTENT_SCALE_Y);
        }
        EXPECT_EQ(game.find(uk ? "US_book1" : "UK_book1"), nullptr);
    }
}

// The covers are our own art: the title drawn on each, as the art manifest gives it, is the
// book of the page its button opens ("Times Tables" "Test Papers":
// sunmark-times-tables-test-papers).
TEST(Books, EveryCoverShowsTheBookOfThePageItOpens) {
    std::ifstream manifestFile(std::string(TGP_SOURCE_DIR) + "/assets/home/art.json");
    const auto manifest = nlohmann::json::parse(manifestFile);
    const auto titleOf = [&](const std::string& picture) {
        for (const auto& entry : manifest["pictures"]) {
            if (entry["name"] == picture) {
                const auto& params = entry["params"];
                std::string words = params["title"].get<std::string>();
                if (params.value("lines", "1") == "2") {
                    words += " " + params["subtitle"].get<std::string>();
                }
                return words;
            }
        }
        return std::string("no picture ") + picture;
    };
    const auto slug = [](std::string words) {
        for (char& c : words) {
            c = c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return words;
    };
    int covers = 0;
    for (const char* locale : {"GB", "US"}) {
        SCOPED_TRACE(locale);
        test::TestGame game(options(locale));
        game.scenes().showOverlay(ScreenId::orvanesunmark, Effect::Fade, 200, true);
        game.settle();
        game.advance(500);
        auto* strip = dynamic_cast<ScrollArea*>(game.find("scroller"));
        ASSERT_NE(strip, nullptr);
        for (const std::string& key : std::string(locale) == "GB" ? UK_SET : US_SET) {
            SCOPED_TRACE(key);
            const DisplayObject& book = *game.find(key);
            strip->setScrollX(book.x());
            game.platform().openedAddresses.clear();
            game.tapObject(book);
            ASSERT_EQ(game.platform().openedAddresses.size(), 1u);
            EXPECT_THAT(game.platform().openedAddresses[0],
                        testing::EndsWith("/sunmark-" + slug(titleOf(key + "_default"))));
            ++covers;
        }
    }
    EXPECT_EQ(covers, 13);
}

class BookOverlayTest : public ::testing::Test {
  protected:
    BookOverlayTest() {
        game.scenes().showOverlay(ScreenId::orvanesunmark, Effect::Fade, 200, true);
        game.settle();
    }
    DisplayObject& book(const std::string& name) {
        DisplayObject* found = game.find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    test::TestGame game{options("CA")};
};

TEST_F(BookOverlayTest, CoversAnswerOnly500MsAfterEntryAndOpenTheirPage) {
    ASSERT_EQ(game.overlay(), "orvanesunmark");
    game.tapObject(book("US_book2"));
    EXPECT_TRUE(game.platform().openedAddresses.empty());
    EXPECT_TRUE(game.events().empty());
    game.advance(500);
    game.tapObject(book("US_book6")); // the third cover: id 3
    EXPECT_EQ(game.platform().openedAddresses,
              (std::vector<std::string>{game.gameContext().settings.usBookAddresses.at(2)}));
    EXPECT_EQ(count(game.events(), "Marketing - click on book"), 2) << "press and release";
}

TEST_F(BookOverlayTest, DraggingScrollsTheStripAndOpensNothing) {
    game.advance(500);
    auto* strip = dynamic_cast<ScrollArea*>(game.find("scroller"));
    ASSERT_NE(strip, nullptr);
    const Rect r = book("US_book2").screenRect();
    game.drag(r.x + r.w / 2, r.y + r.h / 2, r.x + r.w / 2 - 100, r.y + r.h / 2);
    EXPECT_GT(strip->scrollX(), 0);
    EXPECT_TRUE(game.platform().openedAddresses.empty());
    EXPECT_GE(count(game.events(), "Marketing - click on book"), 2) << "the press and a move";
}

TEST_F(BookOverlayTest, CloseRemovesTheArrowsSilently) {
    EXPECT_NE(game.find("images/left4.png"), nullptr);
    EXPECT_NE(game.find("images/right6.png"), nullptr);
    game.tapKey("orvanesunmark", "close_button_default");
    EXPECT_EQ(game.find("images/left4.png"), nullptr);
    EXPECT_EQ(game.find("images/right6.png"), nullptr);
    game.settle();
    game.advance(1000); // the pending enabling has nothing left to act on
    EXPECT_EQ(game.overlay(), "");
    EXPECT_TRUE(game.sounds().empty());
    EXPECT_TRUE(game.events().empty());
}

} // namespace
} // namespace tgp
