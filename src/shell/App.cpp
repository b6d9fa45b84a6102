#include "shell/App.hpp"

#include "platform/Analytics.hpp"
#include "platform/Platform.hpp"
#include "platform/files.hpp"
#include "records/database.hpp"
#include "shell/Images.hpp"
#include "shell/Settings.hpp"
#include "shell/Timers.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"
#include "shell/sound.hpp"

#include <algorithm>
#include <iostream>
#include <limits>

namespace tgp {

namespace {

// Events handled in one step before timers, screens and drawing get their turn.
constexpr int MAX_EVENTS_PER_STEP = 64;

Conf configure(Platform& platform) {
    int largestW = 0, largestH = 0;
    platform.largestWindowPixels(largestW, largestH);
    Conf conf = Conf::forDevice(platform.device(), largestW, largestH);
    platform.setContentSize(conf.contentWidth, conf.contentHeight);
    return conf;
}

std::string databasePath(const Platform& platform) {
    ensureDirectory(platform.documentsDir());
    return platform.documentsDir() + "/maths.sqlite";
}

} // namespace

struct App::Impl {
    Impl(Platform& p, Analytics& a, AppOptions o)
        : platform(p), analytics(a), options(std::move(o)), conf(configure(p)),
          images(p, conf.imageSuffix), timers([&p] { return p.nowMs(); }),
          trace(
              options.trace, [&p] { return p.nowMs(); }, options.traceSink),
          sound(p), settings(Settings::load(p)),
          db(databasePath(p)), ctx{p, a, db, conf, images, timers, sound, settings, trace},
          scenes(ctx) {
        ctx.scenes = &scenes;
        const int hz = p.refreshRateHz();
        frameMs = static_cast<std::uint64_t>(1000 / (hz > 0 ? hz : 60));
        trace.line("conf " + std::to_string(static_cast<int>(conf.contentWidth)) + "x" +
                   std::to_string(static_cast<int>(conf.contentHeight)) + " images '" +
                   conf.imageSuffix + "'");
        if (options.screens) {
            options.screens(scenes);
        }
    }

    Platform& platform;
    Analytics& analytics;
    AppOptions options;
    Conf conf;
    Images images;
    Timers timers;
    Trace trace;
    Sound sound;
    Settings settings;
    Database db;
    Context ctx;
    SceneManager scenes; // last: its screens go before the services they use
    bool quit = false;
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
            merge(field->nextCaretChange(platform.nowMs()));
        }
        if (scenes.stage().dirty()) {
            merge(lastFrame ? *lastFrame + frameMs : 0);
        }
        if (!deadline) {
            return maxWaitMs;
        }
        const std::uint64_t now = platform.nowMs();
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
            if (field) {
                field->handleReturn();
            }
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
        case Event::Kind::Quit:
            quit = true;
            break;
        }
    }

    // A missing asset met by a handler or timer stops that handler only.
    template <class F> void guarded(const char* what, F&& f) {
        try {
            f();
        } catch (const AssetError& e) {
            std::cerr << "tgp: " << what << ": " << e.what() << '\n';
        }
    }

    void runDue() {
        guarded("timer", [this] { timers.runDue(); });
        scenes.applyPending();
    }

    void drawIfDue() {
        Stage& stage = scenes.stage();
        const std::uint64_t now = platform.nowMs();
        if (const TextField* field = stage.textInputTarget; field && field->caretStale(now)) {
            stage.setDirty();
        }
        if (!stage.dirty() || (lastFrame && now < *lastFrame + frameMs)) {
            return;
        }
        platform.beginFrame();
        stage.draw(platform, 0, 0, 1);
        platform.endFrame();
        stage.clearDirty();
        // Once a screen has gone and what replaced it is wholly on show, the pictures
        // that frame did not draw give back their pixels: kept scenes out of sight
        // would otherwise hold every picture they ever showed.
        if (!scenes.transitioning() && scenes.departures() != departuresReleased) {
            departuresReleased = scenes.departures();
            platform.releaseUndrawnPictures();
        }
        if (!lastFrame) {
            trace.line("first frame");
        }
        lastFrame = now;
    }
};

App::App(Platform& platform, Analytics& analytics, AppOptions options)
    : impl_(std::make_unique<Impl>(platform, analytics, std::move(options))) {}

App::~App() = default;

Context& App::context() {
    return impl_->ctx;
}

SceneManager& App::scenes() {
    return impl_->scenes;
}

void App::start() {
    Impl& m = *impl_;
    m.trace.line("start hideStatusBar");
    m.platform.hideStatusBar();
    m.trace.line("start loadDB");
    m.db.loadDB();
    m.trace.line("start gotoScene home");
    m.scenes.gotoScene("home", Effect::None, 0);
    m.scenes.applyPending();
    m.trace.line("start analytics init");
    m.analytics.init(m.settings.analyticsKey, "flurry");
}

bool App::step(int maxWaitMs) {
    Impl& m = *impl_;
    Event e;
    bool got = !m.quit && m.platform.waitEvent(e, m.timeout(maxWaitMs));
    for (int n = 0; got && !m.quit; ++n) {
        m.guarded("event", [&] { m.handle(e); });
        // Each event sees the screens its predecessors asked for.
        m.runDue();
        got = n + 1 < MAX_EVENTS_PER_STEP && m.platform.waitEvent(e, 0);
    }
    m.runDue();
    m.drawIfDue();
    return !m.quit;
}

int App::run() {
    while (step(-1)) {
    }
    return 0;
}

void App::requestQuit() {
    impl_->quit = true;
}

} // namespace tgp
