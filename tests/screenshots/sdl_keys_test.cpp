// The keyboard and fingers through SDL itself: key events queued as a keyboard gives them
// (down, the repeats while it is held, up) and a touch screen's finger events are read by
// the game's loop on the SDL backend and turned into the game's own, so Space and Return
// press and hold a door and a finger drags a page as on a real machine.

#include "ShotGame.hpp"
#include "help/htmlview.hpp"
#include "navigation/screens.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/HoldGate.hpp"
#include "shell/Keys.hpp"
#include "shell/conf.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace tgp::test {
namespace {

const ShotDevice kDesktop{"desktop", "Desktop", 1140, 640, 570, 320};
// A keyboard repeats a held key about every 33 ms once it has been held a while.
constexpr unsigned REPEAT_MS = 33;

class SdlKeys : public ::testing::Test {
  protected:
    void push(Uint32 type, SDL_Keycode sym, bool repeat = false, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        game.advance(1);
    }
    // Down and up, as a quick press gives them.
    void press(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        push(SDL_KEYDOWN, sym, false, mod);
        push(SDL_KEYUP, sym, false, mod);
        game.settle();
    }
    // Down, the keyboard's repeats for ms, and up.
    void hold(SDL_Keycode sym, unsigned ms) {
        push(SDL_KEYDOWN, sym);
        for (unsigned held = 0; held < ms; held += REPEAT_MS) {
            push(SDL_KEYDOWN, sym, true);
            game.advance(REPEAT_MS - 1);
        }
        push(SDL_KEYUP, sym);
        game.settle();
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
        game.advance(1);
    }
    // A finger at a point of the content area, as the touch screen gives it: in parts of
    // the window.
    void finger(Uint32 type, float x, float y) {
        SDL_Window* window = SDL_GetWindowFromID(1);
        for (Uint32 id = 2; window == nullptr && id < 1000; ++id) {
            window = SDL_GetWindowFromID(id);
        }
        ASSERT_NE(window, nullptr);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const Rect content = game.contentPixels(w, h);
        const Conf& conf = game.ctx().conf;
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 0;
        e.tfinger.x = (content.x + x * content.w / conf.contentWidth) / static_cast<float>(w);
        e.tfinger.y = (content.y + y * content.h / conf.contentHeight) / static_cast<float>(h);
        SDL_PushEvent(&e);
        game.advance(1);
    }
    std::string inFocus() {
        const DisplayObject* on = game.app().keys().inFocus();
        return on != nullptr ? on->name : "";
    }
    void openHelp() {
        game.tapKey("home", "orvane_logo_button_default");
        ASSERT_TRUE(game.settle());
        ASSERT_EQ(game.overlay(), "helpoverlay");
    }

    ShotGame game{kDesktop, "GB"};
};

// Space held on the parents' door for less than the hold, repeats and all, is no hold;
// held the whole time it opens the door while still down, and letting go on the corner
// presses nothing there.
TEST_F(SdlKeys, SpaceHeldOnTheParentsDoorOpensItOnlyAfterTheWholeHold) {
    openHelp();
    press(SDLK_TAB);
    press(SDLK_TAB);
    ASSERT_EQ(inFocus(), "parents_button_default");
    hold(SDLK_SPACE, holdGateMs / 2);
    EXPECT_EQ(game.overlay(), "helpoverlay");
    EXPECT_EQ(game.find("parents_button_over"), nullptr) << "the pressed look goes with the key";

    push(SDL_KEYDOWN, SDLK_SPACE);
    for (unsigned held = 0; held < holdGateMs + 100; held += REPEAT_MS) {
        push(SDL_KEYDOWN, SDLK_SPACE, true);
        game.advance(REPEAT_MS - 1);
    }
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "parentscorner") << "opened while the key is still down";
    push(SDL_KEYUP, SDLK_SPACE);
    ASSERT_TRUE(game.settle());
    EXPECT_EQ(game.overlay(), "parentscorner");
}

// Return, the keypad's Enter and Space press what the ring is on; Shift+Tab goes back;
// Escape is the way back.
TEST_F(SdlKeys, ReturnEnterAndSpacePressWhatIsInFocus) {
    game.gameContext().db.insertUser("Anna", "user_pink_medium_car");
    game.scenes().gotoScene(ScreenId::home, Effect::None, 0);
    ASSERT_TRUE(game.settle());
    // Home keeps its ring while a table is raced: each time one table further.
    int table = 0;
    for (const SDL_Keycode pressKey : {SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE}) {
        SCOPED_TRACE(SDL_GetKeyName(pressKey));
        press(SDLK_RIGHT);
        ASSERT_EQ(inFocus(), "x" + std::to_string(++table) + "_button_default");
        press(pressKey);
        EXPECT_EQ(game.scene(), "raceSelection");
        press(SDLK_ESCAPE);
        EXPECT_EQ(game.scene(), "home");
    }
    openHelp();
    press(SDLK_TAB, KMOD_LSHIFT); // the last control
    EXPECT_NE(inFocus(), "close_button_default");
    press(SDLK_TAB); // round to the first
    EXPECT_EQ(inFocus(), "close_button_default");
    press(SDLK_RETURN);
    EXPECT_EQ(game.overlay(), "");
}

// A finger drawn up the help page scrolls it by as far as it went.
TEST_F(SdlKeys, AFingerDragsTheHelpPage) {
    openHelp();
    auto* page = dynamic_cast<HtmlView*>(game.find("webView"));
    ASSERT_NE(page, nullptr);
    const Rect r = page->screenRect();
    const float x = r.x + r.w / 2, y = r.y + r.h - 10;
    finger(SDL_FINGERDOWN, x, y);
    for (int step = 1; step <= 8; ++step) {
        finger(SDL_FINGERMOTION, x, y - 10.0f * static_cast<float>(step));
    }
    finger(SDL_FINGERUP, x, y - 80);
    ASSERT_TRUE(game.settle());
    EXPECT_NEAR(page->scrollY(), 80, 1);
    EXPECT_EQ(game.overlay(), "helpoverlay");
}

// While a name is typed, Space is a letter of it, never a press of OK.
TEST_F(SdlKeys, SpaceInANameIsALetter) {
    game.tapKey("home", "change_user_button_default");
    ASSERT_TRUE(game.settle());
    ASSERT_EQ(game.overlay(), "adduser");
    type("Al");
    push(SDL_KEYDOWN, SDLK_SPACE); // SDL gives both the key and its text
    type(" ");
    push(SDL_KEYUP, SDLK_SPACE);
    type("B");
    ASSERT_TRUE(game.settle());
    EXPECT_TRUE(game.showsText("Al B"));
    EXPECT_EQ(game.overlay(), "adduser");
    EXPECT_TRUE(game.gameContext().db.getUsers().empty());
}

} // namespace
} // namespace tgp::test
