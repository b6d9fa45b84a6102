#pragma once
// What the pop-ups over the race share: a layout folder of their own, and buttons that
// play the navigation sound, set the pop-up's answer and then close it or go home.

#include "navigation/navigate.hpp"
#include "navigation/overlays.hpp"
#include "services/GameContext.hpp"
#include "shell/Context.hpp"
#include "shell/LayoutScreen.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tgp {

// Where a pop-up button's pictures come from.
struct ButtonPictures {
    std::string folder = {}; // the overlay's own when empty
    std::string normal = {}; // the key when empty
    std::string over = {};   // normal with "_over" for "_default" when empty
};

class PopupOverlay : public LayoutScreen {
  public:
    void create() final;

  protected:
    PopupOverlay(Context& ctx, GameContext& game, std::string name, std::string folder);
    // Builds the overlay's elements; the layout is read by then.
    virtual void build() = 0;

    // A button at `key` whose release plays "Navbuttons_mono" before it acts.
    std::shared_ptr<ImageButton> button(const std::string& key, std::function<void()> act,
                                        const ButtonPictures& pictures = {});

    // Sets the answer, then follows the row `Then` (closes or goes home).
    template <Nav Then> void finish(OverlayResult result) {
        // The race scene is handed the answer when the overlay has ended, so it is set first.
        setResult(result);
        navigate<Then>(*ctx.scenes);
    }
    void logEvent(const std::string& event);

    GameContext& game;
};

// The two overlays after a won final, trophypopup and newrecordpopup: a close button, and
// "Play again" and next-game buttons whose pictures are trophypopup's. The next game after
// a Missing final is on the home screen, as no race type follows it.
class FinalOverlay : public PopupOverlay, public Takes<WonRace> {
  protected:
    FinalOverlay(Context& ctx, GameContext& game, const std::string& name);
    // Events are eventPrefix followed by "close", "play_again" and "play_next".
    void buildButtons(const std::string& eventPrefix, const std::string& nextLabel);
    bool afterMissing() const;
};

} // namespace tgp
