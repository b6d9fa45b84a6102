#include "shell/Scene.hpp"

#include "platform/events.hpp"
#include "platform/warn.hpp"
#include "shell/AssetError.hpp"
#include "shell/Context.hpp"
#include "shell/Timers.hpp"
#include "shell/TouchAreas.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"

#include <algorithm>
#include <deque>
#include <set>
#include <utility>

namespace tgp {

Screen::Screen(Context& ctx, std::string name)
    : ctx(ctx), name_(std::move(name)), view_(std::make_shared<Group>()),
      native_(std::make_shared<Group>()) {}

Screen::~Screen() {
    view_->removeSelf();
    native_->removeSelf();
}

namespace {

// The loop draws at most this often while a transition runs.
constexpr std::uint64_t FRAME_MS = 16;

struct Request {
    enum class Op { Goto, Show, Hide, Remove, Rebuild };
    Op op = Op::Goto;
    std::optional<ScreenId> id;
    Effect effect = Effect::None;
    int ms = 0;
    bool modal = false;
    HandOver handOver = {};
    bool back = false; // the way back from a scene that could not be built
};

// A running change of screen: step(t) moves the picture for t in [0, 1], done() runs
// the phases that wait for its end.
struct Transition {
    std::uint64_t start = 0;
    std::uint64_t ms = 0;
    bool blocksTouches = true;
    std::function<void(float)> step;
    std::function<void()> done;
};

// A transition this short is shown at once.
bool instant(Effect effect, int ms) {
    return effect == Effect::None || ms <= 1;
}

void setLayerAlpha(Screen& s, float a) {
    s.view().setAlpha(a);
    s.nativeLayer().setAlpha(a);
}

} // namespace

struct SceneManager::Impl {
    explicit Impl(Context& c) : ctx(c) {}

    Context& ctx;
    // Declared before the screens so that it outlives them: their views leave it as they go.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::shared_ptr<Group> sceneLayer = std::make_shared<Group>();
    std::shared_ptr<Group> overlayLayer = std::make_shared<Group>();
    std::shared_ptr<Group> nativeLayer = std::make_shared<Group>();
    std::shared_ptr<RectShape> curtain = std::make_shared<RectShape>(Color{0, 0, 0, 255});

    struct Registered {
        std::string name;
        bool overlay = false;
        ScreenFactory factory;
    };
    std::map<ScreenId, Registered> registered;
    std::map<ScreenId, KeyTargets> keys;
    std::map<ScreenId, std::unique_ptr<Screen>> scenes;
    std::optional<ScreenId> currentId;
    Screen* current = nullptr;
    std::set<ScreenId> removeWhenLeft;
    std::unique_ptr<Screen> overlay;
    std::optional<ScreenId> overlayId;
    bool modal = false;

    std::deque<Request> queue;
    std::optional<Transition> transition;
    std::uint64_t departures = 0;
    std::optional<ScreenId> cameFrom; // the scene before the current one
    bool goingBack = false;           // the current change of scene is a way back from a broken one
    bool failed = false;              // the first scene could not be built

    // Runs one phase of a screen; false when a missing asset stopped it, which is said in
    // one line.
    bool phase(Screen& s, const std::string& kind, const std::string& what,
               const std::function<void()>& fn) {
        ctx.trace.line(kind + " " + s.name() + " " + what);
        try {
            fn();
            return true;
        } catch (const AssetError& e) {
            warn(kind + " " + s.name() + " " + what + ": " + e.what());
            return false;
        }
    }

    // A scene that could not be built is not left on show: the game goes back to the scene
    // before it, once (a way back that fails too stays where it is). At start-up there is
    // none, and the game cannot start.
    void sceneFailed(ScreenId id) {
        removeWhenLeft.insert(id);
        if (!cameFrom || goingBack) {
            failed = !cameFrom;
            return;
        }
        queue.push_front({Request::Op::Goto, cameFrom, Effect::None, 0, false, {}, true});
    }

    void attach(Screen& s, Group& layer) {
        layer.insert(s.viewPtr());
        nativeLayer->insert(s.nativePtr());
        if (overlay && overlay.get() != &s) {
            nativeLayer->toFront(overlay->nativePtr().get()); // the overlay's stay on top
        }
    }

    void detach(Screen& s) {
        s.view().removeSelf();
        s.nativeLayer().removeSelf();
        setLayerAlpha(s, 1);
        if (TextField* field = stage->textInputTarget; field && !field->stage()) {
            field->blur(); // a keyboard never outlives its screen
        }
    }

    void closeOverlay() {
        if (!overlay) {
            return;
        }
        std::unique_ptr<Screen> gone = std::move(overlay);
        const std::string name = nameOf(std::exchange(overlayId, std::nullopt));
        modal = false;
        phase(*gone, "overlay", "exit", [&] { gone->exit(); });
        detach(*gone);
        ++departures;
        phase(*gone, "overlay", "destroy", [&] { gone->destroy(); });
        // An overlay closed by the next one, or by a change of scene, answers all the same,
        // and always to the current scene.
        const OverlayResult result = gone->result();
        gone.reset();
        if (current) {
            phase(*current, "scene", "overlay-ended " + name,
                  [&] { current->overlayEnded(name, result); });
        }
    }

    void start(Effect effect, int ms, bool blocksTouches, std::function<void(float)> step,
               std::function<void()> done) {
        if (instant(effect, ms)) {
            step(1);
            done();
            return;
        }
        transition = Transition{ctx.timers.now(), static_cast<std::uint64_t>(ms), blocksTouches,
                                std::move(step), std::move(done)};
    }

    // The curtain: black rising over the old picture, then falling from the new one.
    std::function<void(float)> curtainStep(std::function<void()> atMidpoint) {
        return [this, atMidpoint = std::move(atMidpoint), swapped = false](float t) mutable {
            if (t >= 0.5f && !swapped) {
                swapped = true;
                atMidpoint();
            }
            curtain->setVisible(t < 1);
            curtain->setAlpha(t < 0.5f ? 2 * t : 2 - 2 * t);
        };
    }

    static void handTo(Screen& s, const HandOver& handOver) {
        if (handOver) {
            handOver(s);
        }
    }

    // The registered screen of that kind, or nullptr with a warning.
    const Registered* find(ScreenId id, bool asOverlay) const {
        const auto it = registered.find(id);
        if (it == registered.end() || it->second.overlay != asOverlay) {
            warn(std::string(asOverlay ? "no overlay " : "no scene ") + nameOf(id));
            return nullptr;
        }
        return &it->second;
    }

    std::string nameOf(std::optional<ScreenId> id) const {
        if (!id) {
            return {};
        }
        const auto it = registered.find(*id);
        return it != registered.end() ? it->second.name
                                      : "#" + std::to_string(static_cast<int>(*id));
    }

    Screen* buildScene(ScreenId id, const HandOver& handOver) {
        if (const auto it = scenes.find(id); it != scenes.end()) {
            handTo(*it->second, handOver);
            return it->second.get();
        }
        const Registered* screen = find(id, false);
        if (!screen) {
            return nullptr;
        }
        Screen* s = scenes.emplace(id, screen->factory(ctx)).first->second.get();
        handTo(*s, handOver);
        if (!phase(*s, "scene", "create", [&] { s->create(); })) {
            phase(*s, "scene", "destroy", [&] { s->destroy(); });
            scenes.erase(id);
            return nullptr;
        }
        return s;
    }

    void leave(Screen* from) {
        if (!from) {
            return;
        }
        detach(*from);
        ++departures;
        for (auto it = scenes.begin(); it != scenes.end(); ++it) {
            if (it->second.get() == from && removeWhenLeft.erase(it->first)) {
                phase(*from, "scene", "destroy", [&] { from->destroy(); });
                scenes.erase(it);
                break;
            }
        }
    }

    // A scene whose will-enter stopped is not entered: what enter would use was never made.
    void enterScene(Screen& s, ScreenId id, bool ready) {
        if (ready && !phase(s, "scene", "enter", [&] { s.enter(); })) {
            sceneFailed(id);
        }
    }

    void reenter(const Request& r) {
        Screen* s = current;
        const ScreenId id = *r.id;
        const auto ready = std::make_shared<bool>(true);
        auto arrive = [this, s, id, ready, handOver = r.handOver] {
            closeOverlay();
            handTo(*s, handOver);
            *ready = phase(*s, "scene", "will-enter", [&] { s->willEnter(); });
            if (!*ready) {
                sceneFailed(id);
            }
        };
        auto done = [this, s, id, ready] { enterScene(*s, id, *ready); };
        if (r.effect == Effect::CrossFade) {
            // The overlay, if any, dissolves away and leaves the scene as it stands.
            Screen* o = overlay.get();
            start(
                r.effect, r.ms, true,
                [o](float t) {
                    if (o) {
                        setLayerAlpha(*o, 1 - t);
                    }
                },
                [arrive, done] {
                    arrive();
                    done();
                });
        } else {
            start(r.effect, r.ms, true, curtainStep(arrive), done);
        }
    }

    void gotoScene(Request& r) {
        stage->cancelTouches();
        if (current && currentId == r.id) {
            reenter(r);
            return;
        }
        closeOverlay();
        Screen* from = current;
        if (from) {
            phase(*from, "scene", "exit", [&] { from->exit(); });
        }
        // The arriving scene is current from its create on: it finds its folder by the name.
        const std::optional<ScreenId> fromId = std::exchange(currentId, r.id);
        Screen* to = buildScene(*r.id, r.handOver);
        if (!to) {
            // The scene left is still on show: it is entered again.
            currentId = fromId;
            failed = from == nullptr;
            if (from && !r.back) {
                queue.push_front({Request::Op::Goto, fromId, Effect::None, 0, false, {}, true});
            }
            return;
        }
        current = to;
        goingBack = r.back;
        cameFrom = fromId;
        const bool ready = phase(*to, "scene", "will-enter", [&] { to->willEnter(); });
        if (!ready) {
            sceneFailed(*r.id);
        }
        auto done = [this, to, id = *r.id, ready] { enterScene(*to, id, ready); };
        if (r.effect == Effect::CrossFade) {
            attach(*to, *sceneLayer);
            setLayerAlpha(*to, 0);
            start(
                r.effect, r.ms, true, [to](float t) { setLayerAlpha(*to, t); },
                [this, from, done] {
                    leave(from);
                    done();
                });
        } else {
            start(r.effect, r.ms, true, curtainStep([this, from, to] {
                      leave(from);
                      attach(*to, *sceneLayer);
                  }),
                  done);
        }
    }

    void showOverlay(Request& r) {
        closeOverlay();
        const Registered* screen = find(*r.id, true);
        if (!screen) {
            return;
        }
        overlay = screen->factory(ctx);
        handTo(*overlay, r.handOver);
        overlayId = r.id;
        modal = r.modal;
        Screen* o = overlay.get();
        o->view().blocksTouches = r.modal;
        if (r.modal) {
            stage->cancelTouches(); // a finger held on the scene must not act beneath it
        }
        // An overlay that cannot be built closes, leaving its scene as it was.
        if (!phase(*o, "overlay", "create", [&] { o->create(); }) ||
            !phase(*o, "overlay", "will-enter", [&] { o->willEnter(); })) {
            phase(*o, "overlay", "destroy", [&] { o->destroy(); });
            overlay.reset();
            overlayId.reset();
            modal = false;
            return;
        }
        attach(*o, *overlayLayer);
        if (current) {
            phase(*current, "scene", "overlay-began " + screen->name,
                  [&] { current->overlayBegan(screen->name); });
        }
        setLayerAlpha(*o, 0);
        start(
            r.effect, r.ms, false, [o](float t) { setLayerAlpha(*o, t); },
            [this, o] {
                if (!phase(*o, "overlay", "enter", [&] { o->enter(); })) {
                    queue.push_front({Request::Op::Hide, {}, {}, 0, {}, {}});
                }
            });
    }

    void removeScene(ScreenId id) {
        const auto it = scenes.find(id);
        if (it == scenes.end()) {
            return;
        }
        if (it->second.get() == current) {
            removeWhenLeft.insert(id); // it goes once the next scene has replaced it
            return;
        }
        Screen* s = it->second.get();
        phase(*s, "scene", "destroy", [&] { s->destroy(); });
        scenes.erase(it);
    }

    // The scene on show made afresh where it stands, beneath its overlay: its words change
    // with the language while a parent is in their corner. It does not leave, so it is not
    // exited (home's tune plays on); what it takes is what it takes with nothing handed.
    void rebuildScene(ScreenId id) {
        const auto it = scenes.find(id);
        if (it == scenes.end() || it->second.get() != current) {
            removeScene(id);
            return;
        }
        std::unique_ptr<Screen> old = std::move(it->second);
        scenes.erase(it);
        removeWhenLeft.erase(id);
        Screen* fresh = buildScene(id, {});
        if (!fresh) {
            scenes.emplace(id, std::move(old)); // the old words rather than no scene
            return;
        }
        detach(*old);
        phase(*old, "scene", "destroy", [&] { old->destroy(); });
        old.reset();
        current = fresh;
        const bool ready = phase(*fresh, "scene", "will-enter", [&] { fresh->willEnter(); });
        attach(*fresh, *sceneLayer);
        enterScene(*fresh, id, ready);
        if (overlay) {
            const std::string shown = nameOf(overlayId);
            phase(*fresh, "scene", "overlay-began " + shown, [&] { fresh->overlayBegan(shown); });
        }
    }

    void apply(Request& r) {
        switch (r.op) {
        case Request::Op::Goto:
            gotoScene(r);
            break;
        case Request::Op::Show:
            showOverlay(r);
            break;
        case Request::Op::Hide:
            closeOverlay();
            break;
        case Request::Op::Remove:
            removeScene(*r.id);
            break;
        case Request::Op::Rebuild:
            rebuildScene(*r.id);
            break;
        }
    }
};

SceneManager::SceneManager(Context& ctx) : impl_(std::make_unique<Impl>(ctx)) {
    Impl& m = *impl_;
    m.stage->insert(m.sceneLayer);
    m.stage->insert(m.overlayLayer);
    m.stage->insert(m.nativeLayer);
    // Wide enough to cover the bands beside a letterboxed content area.
    const float w = ctx.conf.contentWidth, h = ctx.conf.contentHeight;
    m.curtain->setRect({-w, -h, 3 * w, 3 * h});
    m.curtain->setVisible(false);
    m.stage->insert(m.curtain);
}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(ScreenId id, std::string name, ScreenFactory factory) {
    impl_->registered[id] = {std::move(name), false, std::move(factory)};
}

void SceneManager::registerOverlay(ScreenId id, std::string name, ScreenFactory factory) {
    impl_->registered[id] = {std::move(name), true, std::move(factory)};
}

void SceneManager::setKeys(ScreenId id, KeyTargets keys) {
    impl_->keys[id] = std::move(keys);
}

const KeyTargets* SceneManager::keys(ScreenId id) const {
    const auto it = impl_->keys.find(id);
    return it == impl_->keys.end() ? nullptr : &it->second;
}

void SceneManager::gotoScene(ScreenId id, Effect effect, int ms, HandOver handOver) {
    impl_->ctx.trace.line("goto " + impl_->nameOf(id) + " " + effectName(effect) + " " +
                          std::to_string(ms));
    impl_->queue.push_back({Request::Op::Goto, id, effect, ms, false, std::move(handOver)});
}

void SceneManager::showOverlay(ScreenId id, Effect effect, int ms, bool modal, HandOver handOver) {
    impl_->ctx.trace.line("show " + impl_->nameOf(id) + " " + effectName(effect) + " " +
                          std::to_string(ms) + (modal ? " modal" : ""));
    impl_->queue.push_back({Request::Op::Show, id, effect, ms, modal, std::move(handOver)});
}

void SceneManager::hideOverlay() {
    impl_->ctx.trace.line("hide overlay");
    impl_->queue.push_back({Request::Op::Hide, {}, {}, 0, {}, {}});
}

void SceneManager::removeScene(ScreenId id) {
    impl_->queue.push_back({Request::Op::Remove, id, {}, 0, {}, {}});
}

void SceneManager::removeAllScenes() {
    for (const auto& [id, scene] : impl_->scenes) {
        impl_->queue.push_back({Request::Op::Rebuild, id, {}, 0, {}, {}});
    }
}

std::optional<ScreenId> SceneManager::currentSceneId() const {
    return impl_->currentId;
}

std::optional<ScreenId> SceneManager::currentOverlayId() const {
    return impl_->overlayId;
}

std::string SceneManager::currentSceneName() const {
    return impl_->nameOf(impl_->currentId);
}

Screen* SceneManager::currentScene() const {
    return impl_->current;
}

Screen* SceneManager::currentOverlay() const {
    return impl_->overlay.get();
}

std::string SceneManager::currentOverlayName() const {
    return impl_->nameOf(impl_->overlayId);
}

bool SceneManager::overlayModal() const {
    return impl_->overlay && impl_->modal;
}

Screen* SceneManager::keptScene(ScreenId id) const {
    const auto it = impl_->scenes.find(id);
    return it == impl_->scenes.end() ? nullptr : it->second.get();
}

void SceneManager::applyPending() {
    Impl& m = *impl_;
    while (true) {
        if (m.transition) {
            const std::uint64_t elapsed = m.ctx.timers.now() - m.transition->start;
            const float t =
                std::min(1.0f, static_cast<float>(elapsed) / static_cast<float>(m.transition->ms));
            m.transition->step(t);
            if (t < 1) {
                return;
            }
            const auto done = std::move(m.transition->done);
            m.transition.reset();
            done();
            continue;
        }
        if (m.queue.empty()) {
            return;
        }
        // Requests wait for the running transition, then go in the order they were made.
        Request r = std::move(m.queue.front());
        m.queue.pop_front();
        m.apply(r);
    }
}

bool SceneManager::failed() const {
    return impl_->failed;
}

std::uint64_t SceneManager::departures() const {
    return impl_->departures;
}

bool SceneManager::transitioning() const {
    return impl_->transition.has_value();
}

std::optional<std::uint64_t> SceneManager::nextDeadline() const {
    const std::uint64_t now = impl_->ctx.timers.now();
    if (impl_->transition) {
        return std::min(now + FRAME_MS, impl_->transition->start + impl_->transition->ms);
    }
    if (!impl_->queue.empty()) {
        return now;
    }
    return std::nullopt;
}

bool SceneManager::deliverTouch(const TouchEvent& e) {
    if (impl_->transition && impl_->transition->blocksTouches) {
        return true; // nothing is touchable while one scene gives way to another
    }
    // The areas that take touches follow the screen as it is when a finger comes down.
    if (e.phase == TouchPhase::Began) {
        growTouchAreas(*this, impl_->ctx.conf.contentWidth, impl_->ctx.conf.contentHeight);
    }
    return impl_->stage->deliver(e);
}

bool SceneManager::deliverWheel(float x, float y, float dx, float dy) {
    if (impl_->transition && impl_->transition->blocksTouches) {
        return true;
    }
    return impl_->stage->deliverWheel(x, y, dx, dy);
}

Stage& SceneManager::stage() {
    return *impl_->stage;
}

} // namespace tgp
