// The game in a browser tab. The page (page.js) brings the records folder back from
// IndexedDB and takes the one-tab lock; main picks the pictures' variant for this screen,
// the page fetches them, and then the app takes one step per browser frame.

#include "game/start.hpp"
#include "platform/device.hpp"
#include "platform/events.hpp"
#include "platform/sdl/SdlFolders.hpp"
#include "platform/sdl/SdlSystem.hpp"
#include "platform/warn.hpp"
#include "platform/web/WebPlatform.hpp"
#include "shell/Images.hpp"
#include "shell/conf.hpp"
#include "shell/language.hpp"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

EM_JS(float, jsViewportW, (), { return window.innerWidth; });
EM_JS(float, jsViewportH, (), { return window.innerHeight; });
EM_JS(float, jsPixelRatio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, jsTouchPoints, (), { return navigator.maxTouchPoints || 0; });
EM_JS(int, jsWebGL, (), {
    const probe = document.createElement('canvas');
    return probe.getContext('webgl') || probe.getContext('experimental-webgl') ? 1 : 0;
});
EM_JS(char*, jsUserAgent, (), { return stringToNewUTF8(navigator.userAgent); });
// "?trace" on the address: the desktop's --trace, to the browser's console.
EM_JS(int, jsTrace, (), { return new URLSearchParams(location.search).has('trace') ? 1 : 0; });
// "?seed=N": the random source seeded, as the desktop's reference screenshots are, so that
// a race offers the same answers in the same colours on every run; -1 without it.
EM_JS(int, jsSeed, (), {
    const seed = parseInt(new URLSearchParams(location.search).get('seed'), 10);
    return seed >= 0 ? seed % 2147483647 : -1;
});
EM_JS(void, jsFetchPictures, (const char* suffix, const char* language),
      { Module.tgpPage.fetchPictures(UTF8ToString(suffix), UTF8ToString(language)); });
EM_JS(void, jsFailed, (const char* why), { Module.tgpPage.failed(UTF8ToString(why)); });
EM_JS(void, jsRacing, (int on), { Module.tgpPage.racing(on > 0); });

struct Tab {
    explicit Tab(const tgp::SdlOptions& options)
        : platform(options), started(tgp::startGame(platform, {.trace = jsTrace() != 0})),
          game(started->game) {}
    tgp::WebPlatform platform;
    std::unique_ptr<tgp::StartedGame> started;
    tgp::Game& game;
};

// Steps run on every browser frame while something moves or is about to; otherwise the
// loop rests until the next deadline, looking in on SDL's queue this seldom. A touch, a
// key, the wheel, a resize or the page hidden steps at once whatever the loop does.
constexpr int kRestAfterMs = 50;
constexpr int kLookInMs = 1000;

tgp::SdlOptions options;
std::unique_ptr<Tab> tab;
bool resting = false;
bool racingShown = false; // as the page last heard it

// The page keeps the screen on while a race runs: not before Go, nor while its help is
// shown, nor once it is won or lost.
void tellRacing() {
    const bool now = tab->game.raceRunning();
    if (now != racingShown) {
        racingShown = now;
        jsRacing(now ? 1 : 0);
    }
}

void wake(void*) {
    if (resting) {
        resting = false;
        emscripten_resume_main_loop();
    }
}

void rest(int idleMs) {
    const bool idle = idleMs < 0 || idleMs > kRestAfterMs;
    if (idle) {
        if (!resting) {
            resting = true;
            emscripten_pause_main_loop();
        }
        emscripten_async_call(wake, nullptr, idleMs < 0 ? kLookInMs : std::min(idleMs, kLookInMs));
    } else {
        wake(nullptr);
    }
}

// For good: a wake still on its way finds nothing to resume.
void stopLoop() {
    emscripten_cancel_main_loop();
    resting = false;
}

void frame() {
    try {
        if (!tab->game.app().step(0)) {
            stopLoop();
            tab.reset();
            return;
        }
        tellRacing();
        rest(tab->game.app().idleMs());
    } catch (const std::exception& e) {
        stopLoop();
        jsFailed(e.what());
    }
}

} // namespace

extern "C" {

// Once the pictures are in: the app starts, then runs on the browser's frames.
// The language the game will start in, so that the page can fetch its faces first.
EMSCRIPTEN_KEEPALIVE const char* tgp_web_language() {
    static std::string code;
    try {
        code = tgp::currentLanguage(tgp::SdlFolders(options), tgp::preferredLanguages());
    } catch (const std::exception&) {
        code.clear(); // no records folder: the start says so
    }
    return code.c_str();
}

EMSCRIPTEN_KEEPALIVE void tgp_web_start() {
    try {
        tab = std::make_unique<Tab>(options);
    } catch (const std::exception& e) {
        tab.reset();
        jsFailed(e.what());
        return;
    }
    emscripten_set_main_loop(frame, 0, false);
}

// A step at once, from inside a touch's own handler: what the touch starts (the phone's
// keyboard, sound) is then still part of that gesture, as browsers require.
EMSCRIPTEN_KEEPALIVE void tgp_web_pump() {
    if (tab) {
        frame();
    }
}

EMSCRIPTEN_KEEPALIVE void tgp_web_typed(const char* utf8) {
    if (tab) {
        tab->platform.typed(utf8);
    }
}

EMSCRIPTEN_KEEPALIVE void tgp_web_backspace() {
    if (tab) {
        tab->platform.backspace();
    }
}

EMSCRIPTEN_KEEPALIVE void tgp_web_return() {
    if (tab) {
        tab->platform.returnKey();
    }
}

// The pictures of a language chosen in the parents' corner are in: the corner on show
// and every screen opened from now on show them.
EMSCRIPTEN_KEEPALIVE void tgp_web_language_pictures() {
    if (tab) {
        tab->game.languagePicturesArrived();
    }
}

EMSCRIPTEN_KEEPALIVE void tgp_web_fallback_faces() {
    if (tab) {
        tab->platform.fallbackFacesArrived();
    }
}

// The browser's Back: the current screen's own back or close, or 0 on home, where the
// page itself goes back.
EMSCRIPTEN_KEEPALIVE int tgp_web_back() {
    if (!tab) {
        return 0;
    }
    if (tab->game.backLeaves()) {
        return 0;
    }
    tab->platform.post(tgp::keyEvent(tgp::Key::Back));
    return 1;
}

EMSCRIPTEN_KEEPALIVE void tgp_web_fit(float w, float h) {
    if (tab) {
        tab->platform.fitWindow(w, h);
        frame();
    }
}

// IndexedDB refused the records twice running; the page keeps trying.
EMSCRIPTEN_KEEPALIVE void tgp_web_records_unsaved() {
    if (tab) {
        tab->game.app().notify(tgp::kRecordsCannotBeSaved);
    }
}

EMSCRIPTEN_KEEPALIVE void tgp_web_alert(int id, int button) {
    if (tab) {
        tab->platform.alertAnswered(id, button);
    }
}

} // extern "C"

int main() {
    // Keys reach SDL only from the canvas; typing goes through the page's input element.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    tgp::BrowserFacts facts;
    facts.viewportW = jsViewportW();
    facts.viewportH = jsViewportH();
    facts.pixelRatio = jsPixelRatio();
    facts.touchPoints = jsTouchPoints() > 0;
    facts.webgl = jsWebGL() != 0;
    if (!facts.webgl) {
        tgp::warn("no WebGL, drawing in software");
    }
    char* ua = jsUserAgent();
    facts.userAgent = ua;
    std::free(ua);
    options = tgp::webOptions(facts);
    if (const int seed = jsSeed(); seed >= 0) {
        options.seed = static_cast<unsigned>(seed);
    }
    const tgp::DeviceInfo device{options.deviceModel, options.screenW, options.screenH,
                                 options.platformName, ""};
    // The records folder is in (the page waited for it), so the parents' choice is known.
    jsFetchPictures(tgp::Conf::forDevice(device).imageSuffix.c_str(), tgp_web_language());
    return 0;
}
