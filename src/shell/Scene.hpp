#pragma once
// Scenes and overlays. A Screen is built by its factory and answers its phases; an
// overlay ends with an answer that the scene beneath it is handed.

#include "shell/Display.hpp"
#include "shell/Effect.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tgp {

struct Context;
class Screen;

// Which screen. The game names the values (navigation/screens.hpp); the shell keys its
// screens, their keys and their requests by them.
enum class ScreenId : std::uint8_t;

// The answer an overlay ends with. The game names the values; the shell only carries them,
// and the zero value is no answer.
enum class OverlayResult : std::uint8_t;

// What a request hands the screen it shows, before the screen's first phase of that
// showing; empty when it hands nothing. The game builds it from the arguments the screen
// takes (navigation/navigate.hpp), so the shell never sees their types.
using HandOver = std::function<void(Screen&)>;

class Screen {
  public:
    Screen(Context& ctx, std::string name);
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A screen whose create or will-enter an AssetError stopped is never entered, so enter
    // may count on what they built.
    virtual void create() {}
    virtual void willEnter() {}
    virtual void enter() {}
    virtual void exit() {}
    virtual void destroy() {}
    virtual void overlayBegan(const std::string& /*overlayName*/) {}
    // The overlay that ended answered `result`, which it set before it closed.
    virtual void overlayEnded(const std::string& /*overlayName*/, OverlayResult /*result*/) {}
    // The current scene when the game goes out of sight or is closing (a game sent to the
    // background may never come back), and when it is on show again.
    virtual void suspend() {}
    virtual void resume() {}
    // Escape or a phone's Back on a screen whose key table names no way back; false where
    // there is none.
    virtual bool wayBack() { return false; }
    // The pictures of the language came in after the screen was built (a browser fetches a
    // language chosen in the parents' corner): a screen where a language is chosen shows
    // them where it stands.
    virtual void languagePicturesArrived() {}

    const std::string& name() const { return name_; }
    // What the screen draws, and above everything else its native objects (text fields).
    Group& view() { return *view_; }
    Group& nativeLayer() { return *native_; }
    const std::shared_ptr<Group>& viewPtr() const { return view_; }
    const std::shared_ptr<Group>& nativePtr() const { return native_; }

    // An overlay's answer, handed to the scene beneath when it ends, whatever closes it;
    // the last one set counts.
    OverlayResult result() const { return result_; }
    void setResult(OverlayResult result) { result_ = result; }

  protected:
    Context& ctx;

  private:
    std::string name_;
    std::shared_ptr<Group> view_;
    std::shared_ptr<Group> native_;
    OverlayResult result_{};
};

using ScreenFactory = std::function<std::unique_ptr<Screen>(Context&)>;

// The arguments a screen takes, handed over before the first phase of a showing; a scene
// kept between showings keeps the last ones.
template <class Args> class Takes {
  public:
    using Taken = Args;
    virtual ~Takes() = default;
    void handOver(Args args) {
        args_ = std::move(args);
        fresh_ = true;
    }

  protected:
    Takes() = default;
    Takes(const Takes&) = default;
    Takes& operator=(const Takes&) = default;
    const Args& args() const { return args_; }
    // Whether arguments were handed over since the last asking.
    bool freshArgs() { return std::exchange(fresh_, false); }

  private:
    Args args_{};
    bool fresh_ = false;
};

// What the keyboard taps on a screen, by the names of its objects (layout keys). Each key
// press is a tap on the first of its objects on show.
struct KeyTargets {
    std::vector<std::string> main = {};    // Return
    std::vector<std::string> back = {};    // Escape, a phone's Back key
    std::vector<std::string> answers = {}; // the digit keys 1, 2, ... in order
    // What the arrow keys move a focus ring along, in order; Return then taps the one in
    // focus. Without such a row, the arrows tap previous and next.
    std::vector<std::string> row = {};
    std::string previous = {}, next = {};
};

// Switches screens. Every request returns at once and is applied after the handler
// that asked for it has returned, so no screen is torn down while its handler runs.
class SceneManager {
  public:
    explicit SceneManager(Context& ctx);
    ~SceneManager();

    // `name` is the screen's name in the trace and its warnings.
    void registerScene(ScreenId id, std::string name, ScreenFactory factory);
    void registerOverlay(ScreenId id, std::string name, ScreenFactory factory);
    void setKeys(ScreenId id, KeyTargets keys);
    const KeyTargets* keys(ScreenId id) const; // nullptr: the screen has none

    void gotoScene(ScreenId id, Effect effect, int ms, HandOver handOver = {});
    void showOverlay(ScreenId id, Effect effect, int ms, bool modal, HandOver handOver = {});
    void hideOverlay();
    void removeScene(ScreenId id);
    // Each scene built so far is built afresh when next shown, and the current one at once
    // beneath the overlay on it: its words change with the language.
    void removeAllScenes();
    std::optional<ScreenId> currentSceneId() const;
    std::optional<ScreenId> currentOverlayId() const;
    std::string currentSceneName() const;

    Screen* currentScene() const;
    Screen* currentOverlay() const; // nullptr when none is shown
    std::string currentOverlayName() const;
    bool overlayModal() const;
    Screen* keptScene(ScreenId id) const; // built and kept, or nullptr

    // ---- driven by the App's loop
    void applyPending(); // runs queued requests and finished transitions
    // The first scene could not be built (a picture or layout of its own is missing).
    bool failed() const;
    bool transitioning() const;
    // How many times a scene or an overlay has left the stage.
    std::uint64_t departures() const;
    std::optional<std::uint64_t> nextDeadline() const;
    bool deliverTouch(const TouchEvent& e);
    bool deliverWheel(float x, float y, float dx, float dy);
    Stage& stage();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tgp
