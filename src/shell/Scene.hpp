#pragma once
// Scenes and overlays. A Screen is built by its factory and answers its phases; an
// overlay ends with an answer that the scene beneath it is handed.

#include "shell/Display.hpp"
#include "shell/Effect.hpp"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tgp {

struct Context;
class Screen;

// A parameter value: a text or a whole number.
using ParamValue = std::variant<std::string, std::int64_t>;
using Params = std::map<std::string, ParamValue>;

std::optional<std::string> paramString(const Params& params, const std::string& key);
std::optional<std::int64_t> paramInt(const Params& params, const std::string& key);

// The answer an overlay ends with. The game names the values; the shell only carries them,
// and the zero value is no answer.
enum class OverlayResult : std::uint8_t;

// What an overlay is shown with, of a type that it and its opener share; empty when the
// opener gives nothing.
using OverlayArgs = std::any;

class Screen {
  public:
    Screen(Context& ctx, std::string name);
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // A screen whose create or will-enter an AssetError stopped is never entered, so enter
    // may count on what they built.
    virtual void create(const Params&) {}
    virtual void willEnter(const Params&) {}
    virtual void enter(const Params&) {}
    virtual void exit() {}
    virtual void destroy() {}
    virtual void overlayBegan(const std::string& /*overlayName*/) {}
    // The overlay that ended answered `result`, which it set before it closed.
    virtual void overlayEnded(const std::string& /*overlayName*/, OverlayResult /*result*/) {}
    // The current scene when the game goes out of sight or is closing (a game sent to the
    // background may never come back), and when it is on show again.
    virtual void suspend() {}
    virtual void resume() {}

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

    // Written by the change-player overlay on the scene beneath it; kept until written again.
    std::string changePopUpId;

  protected:
    Context& ctx;

  private:
    std::string name_;
    std::shared_ptr<Group> view_;
    std::shared_ptr<Group> native_;
    OverlayResult result_{};
};

using ScreenFactory = std::function<std::unique_ptr<Screen>(Context&)>;
using OverlayFactory = std::function<std::unique_ptr<Screen>(Context&, const OverlayArgs&)>;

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

    void registerScene(const std::string& name, ScreenFactory factory);
    void registerOverlay(const std::string& name, ScreenFactory factory);
    void registerOverlay(const std::string& name, OverlayFactory factory);
    void setKeys(const std::string& name, KeyTargets keys);
    const KeyTargets* keys(const std::string& name) const; // nullptr: the screen has none

    void gotoScene(const std::string& name, Effect effect, int ms, Params params = {});
    void showOverlay(const std::string& name, Effect effect, int ms, bool modal, Params params = {},
                     OverlayArgs args = {});
    void hideOverlay();
    void removeScene(const std::string& name);
    // Each scene built so far is built afresh when next shown (the current one once it is
    // left): its words change with the language.
    void removeAllScenes();
    std::string currentSceneName() const;

    Screen* currentScene() const;
    Screen* currentOverlay() const; // nullptr when none is shown
    std::string currentOverlayName() const;
    bool overlayModal() const;
    Screen* keptScene(const std::string& name) const; // built and kept, or nullptr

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
