#include "shell/App.hpp"

#include "platform/Clock.hpp"
#include "platform/Folders.hpp"
#include "platform/Input.hpp"
#include "platform/Renderer.hpp"
#include "platform/System.hpp"
#include "platform/device.hpp"
#include "platform/events.hpp"
#include "platform/warn.hpp"
#include "shell/AssetError.hpp"
#include "shell/Images.hpp"
#include "shell/Keys.hpp"
#include "shell/Notice.hpp"
#include "shell/Timers.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"
#include "shell/language.hpp"
#include "shell/sound.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <limits>
#include <optional>
#include <utility>

namespace tgp {

namespace {

// Events handled in one step before timers, screens and drawing get their turn.
constexpr int MAX_EVENTS_PER_STEP = 64;
// The touch a key's tap is made of: the mouse is 0 and fingers count up from 1.
constexpr std::int64_t KEY_TOUCH_ID = -2;

Conf configure(Renderer& renderer, const System& system) {
    int largestW = 0, largestH = 0;
    renderer.largestWindowPixels(largestW, largestH);
    Conf conf = Conf::forDevice(system.device(), largestW, largestH);
    renderer.setContentSize(conf.contentWidth, conf.contentHeight);
    return conf;
}

} // namespace

struct App::Impl {
    Impl(const Platform& p, Analytics& a, AppOptions o)
        : platform(p), options(std::move(o)), conf(configure(p.renderer, p.system)),
          images(p.renderer, conf.imageSuffix),
          timers([&clock = p.clock] { return clock.nowMs(); }),
          trace(
              options.trace, [&clock = p.clock] { return clock.nowMs(); }, options.traceSink),
          sound(p.audio), ctx{p, a, conf, images, timers, sound, trace}, scenes(ctx),
          keys(scenes, conf.contentWidth, conf.contentHeight), notice(ctx, scenes.stage()) {
        ctx.scenes = &scenes;
        ctx.words =
            Catalogue::load(p.folders, currentLanguage(p.folders, p.system.device().languages));
        const int hz = p.renderer.refreshRateHz();
        frameMs = static_cast<std::uint64_t>(1000 / (hz > 0 ? hz : 60));
        trace.line("conf " + std::to_string(static_cast<int>(conf.contentWidth)) + "x" +
                   std::to_string(static_cast<int>(conf.contentHeight)) + " images '" +
                   conf.imageSuffix + "'");
        if (options.screens) {
            options.screens(scenes);
        }
    }

    Platform platform;
    AppOptions options;
    Conf conf;
    Images images;
    Timers timers;
    Trace trace;
    Sound sound;
    Context ctx;
    SceneManager scenes; // its screens go before the services they use
    KeyFocus keys;
    std::optional<TouchEvent> keyTouch; // Return or Space held down on an object
    Notice notice;
    bool quit = false;
    bool suspended = false;
    bool leftSight = false;
    std::function<void(bool)> afterStep;
    std::uint64_t frameMs = 16;
    std::optional<std::uint64_t> lastFrame;
    std::uint64_t departuresReleased = 0;

    // How long the loop may sleep: until the next timer, transition or due frame, and
    // for ever when nothing is pending, so an idle game takes no CPU.
    int timeout(int maxWaitMs) {
        std::optional<std::uint64_t> deadline = timers.nextDeadline();
        const auto merge = [&deadline](std::optional<std::uint64_t> d) {
            if (d && (!deadline || *d < *deadline)) {
                deadline = d;
            }
        };
        merge(scenes.nextDeadline());
        if (const TextField* field = scenes.stage().textInputTarget) {
            merge(field->nextCaretChange(platform.clock.nowMs()));
        }
        // A move by less than a pixel wakes nothing: it waits for the next frame anything
        // asks for.
        if (scenes.stage().dirty()) {
            merge(lastFrame ? *lastFrame + frameMs : 0);
        }
        if (!deadline) {
            return maxWaitMs;
        }
        const std::uint64_t now = platform.clock.nowMs();
        const std::uint64_t wait = *deadline > now ? *deadline - now : 0;
        const auto capped =
            static_cast<int>(std::min<std::uint64_t>(wait, std::numeric_limits<int>::max()));
        return maxWaitMs < 0 ? capped : std::min(maxWaitMs, capped);
    }

    void handle(const Event& e) {
        TextField* field = scenes.stage().textInputTarget;
        switch (e.kind) {
        case Event::Kind::Touch:
            scenes.deliverTouch(e.touch);
            break;
        case Event::Kind::TextInput:
            if (field) {
                field->handleTextInput(e.text);
            }
            break;
        case Event::Kind::KeyBackspace:
            if (field) {
                field->handleBackspace();
            }
            break;
        case Event::Kind::KeyReturn:
            // On a name being typed, Return only puts the keyboard away.
            if (field) {
                if (e.keyPhase != KeyPhase::Up) {
                    field->handleReturn();
                }
            } else {
                pressByKey(e.keyPhase);
            }
            break;
        case Event::Kind::Key:
            // While a name is typed, digits and arrows belong to the text; Tab leaves it for
            // the control beside it.
            if (field && (e.key == Key::Next || e.key == Key::Previous)) {
                keys.target(e.key);
                field->blur();
            } else if (!field || e.key == Key::Back) {
                if (keys.scroll(e.key)) {
                    break;
                }
                if (DisplayObject* target = keys.target(e.key)) {
                    tap(target);
                } else if (e.key == Key::Back) {
                    keys.back();
                }
            }
            break;
        case Event::Kind::Wheel:
            scenes.deliverWheel(e.touch.x, e.touch.y, e.wheelX, e.wheelY);
            break;
        case Event::Kind::AlertAnswer:
            if (const auto it = ctx.alertHandlers.find(e.alertId); it != ctx.alertHandlers.end()) {
                const auto handler = std::move(it->second);
                ctx.alertHandlers.erase(it);
                handler(e);
            }
            break;
        case Event::Kind::Redraw:
            scenes.stage().setDirty();
            break;
        case Event::Kind::Hidden:
            suspend();
            break;
        case Event::Kind::Shown:
            scenes.stage().setDirty();
            if (std::exchange(suspended, false)) {
                if (Screen* scene = scenes.currentScene()) {
                    scene->resume();
                }
            }
            break;
        case Event::Kind::Quit:
            suspend();
            quit = true;
            break;
        }
    }

    // A key's tap: a touch that begins and ends on the object's centre, with what the
    // press asked for (an overlay, a change of scene) applied in between as for a finger.
    void tap(DisplayObject* object) {
        if (pressOn(object)) {
            runDue();
            release(true);
        }
    }

    // Return or Space: a tap when it comes whole; else its going down presses what it
    // taps and its coming up lets go, so that a key held on a door holds it.
    void pressByKey(KeyPhase phase) {
        switch (phase) {
        case KeyPhase::Tap:
            tap(keys.returnTarget());
            break;
        case KeyPhase::Down:
            pressOn(keys.returnTarget());
            break;
        case KeyPhase::Up:
            release(false);
            break;
        }
    }

    bool pressOn(DisplayObject* object) {
        if (object == nullptr) {
            return false;
        }
        const Rect r = object->screenRect();
        keyTouch = TouchEvent{KEY_TOUCH_ID, TouchPhase::Began, r.x + r.w / 2, r.y + r.h / 2};
        scenes.deliverTouch(*keyTouch);
        return true;
    }

    // A key let go later reaches only what still holds its touch: a change of screen in
    // between has ended it.
    void release(bool atOnce) {
        if (const std::optional<TouchEvent> touch = std::exchange(keyTouch, std::nullopt);
            touch && (atOnce || scenes.stage().focus(KEY_TOUCH_ID) != nullptr)) {
            scenes.deliverTouch({touch->id, TouchPhase::Ended, touch->x, touch->y});
        }
    }

    // Once per stay out of sight, however many ways the platform says so.
    void suspend() {
        if (suspended) {
            return;
        }
        suspended = true;
        leftSight = true;
        if (Screen* scene = scenes.currentScene()) {
            scene->suspend();
        }
    }

    // A missing asset met by a handler or timer stops that handler only.
    template <class F> void guarded(const char* what, F&& f) {
        try {
            f();
        } catch (const AssetError& e) {
            warn(std::string(what) + ": " + e.what());
        }
    }

    void runDue() {
        guarded("timer", [this] { timers.runDue(); });
        scenes.applyPending();
    }

    void drawIfDue() {
        Stage& stage = scenes.stage();
        const std::uint64_t now = platform.clock.nowMs();
        if (const TextField* field = stage.textInputTarget; field && field->caretStale(now)) {
            stage.setDirty();
        }
        if (!(stage.dirty() || stage.unseenChange()) || (lastFrame && now < *lastFrame + frameMs)) {
            return;
        }
        if (!stage.dirty()) {
            // Moved by less than a pixel: that frame would show nothing new, but it keeps
            // its place in the rhythm of frames.
            stage.clearDirty();
            lastFrame = now;
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        platform.renderer.beginFrame();
        stage.draw(platform.renderer, 0, 0, 1);
        const Presented shown = platform.renderer.endFrame();
        stage.clearDirty();
        stage.pixelMap = platform.renderer.pixelMap();
        if (shown.pixels > 0 && options.frameTimes) {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - started)
                                .count();
            std::cerr << "[" << now << "] frame " << us << " us " << shown.pixels << " pixels"
                      << (shown.whole ? " whole" : "") << '\n';
        }
        // Once a screen has gone and what replaced it is wholly on show, the pictures
        // that frame did not draw give back their pixels: kept scenes out of sight
        // would otherwise hold every picture they ever showed.
        if (!scenes.transitioning() && scenes.departures() != departuresReleased) {
            departuresReleased = scenes.departures();
            platform.renderer.releaseUndrawnPictures();
        }
        if (!lastFrame) {
            trace.line("first frame");
        }
        lastFrame = now;
    }
};

App::App(const Platform& platform, Analytics& analytics, AppOptions options)
    : impl_(std::make_unique<Impl>(platform, analytics, std::move(options))) {}

App::~App() = default;

Context& App::context() {
    return impl_->ctx;
}

SceneManager& App::scenes() {
    return impl_->scenes;
}

KeyFocus& App::keys() {
    return impl_->keys;
}

void App::showFirstScene(ScreenId id) {
    Impl& m = *impl_;
    m.scenes.stage().pixelMap = m.platform.renderer.pixelMap();
    m.scenes.gotoScene(id, Effect::None, 0);
    m.scenes.applyPending();
}

void App::notify(const std::string& line) {
    impl_->notice.show(line);
}

bool App::step(int maxWaitMs) {
    Impl& m = *impl_;
    Event e;
    bool got = !m.quit && m.platform.input.waitEvent(e, m.timeout(maxWaitMs));
    for (int n = 0; got && !m.quit; ++n) {
        m.guarded("event", [&] {
            m.timers.catchUp(); // the input finds moving things where they are
            m.handle(e);
        });
        // Each event sees the screens its predecessors asked for.
        m.runDue();
        got = n + 1 < MAX_EVENTS_PER_STEP && m.platform.input.waitEvent(e, 0);
    }
    m.runDue();
    m.drawIfDue();
    if (m.afterStep) {
        m.guarded("after step", [&] { m.afterStep(std::exchange(m.leftSight, false) || m.quit); });
    }
    return !m.quit;
}

int App::run() {
    // A first scene that cannot be built has said why; a window with nothing to press is no game.
    if (impl_->scenes.failed()) {
        return 1;
    }
    while (step(-1)) {
    }
    return 0;
}

int App::idleMs() {
    return impl_->timeout(-1);
}

void App::requestQuit() {
    impl_->quit = true;
}

void App::setAfterStep(std::function<void(bool leaving)> work) {
    impl_->afterStep = std::move(work);
}

} // namespace tgp
