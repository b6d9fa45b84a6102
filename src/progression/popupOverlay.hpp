#pragma once
// What the pop-ups over the race add to the shell's Popup: the navigation sound on their
// buttons, and finishing by setting the pop-up's answer and then closing it or going home.

#include "navigation/navigate.hpp"
#include "navigation/overlays.hpp"
#include "shell/Context.hpp"
#include "shell/Popup.hpp"

#include <string>

namespace tgp {

struct Settings;

class PopupOverlay : public Popup {
  protected:
    PopupOverlay(Context& ctx, const Settings& settings, std::string name, std::string folder);
    void opening() override;

    // Sets the answer, then follows the row `Then` (closes or goes home).
    template <Nav Then> void finish(OverlayResult result) {
        // The race scene is handed the answer when the overlay has ended, so it is set first.
        setResult(result);
        navigate<Then>(*ctx.scenes);
    }

    const Settings& settings;
};

// The two overlays after a won final, trophypopup and newrecordpopup: a close button, and
// "Play again" and next-game buttons whose pictures are trophypopup's. The next game after
// a Missing final is on the home screen, as no race type follows it.
class FinalOverlay : public PopupOverlay, public Takes<WonRace> {
  protected:
    FinalOverlay(Context& ctx, const Settings& settings, const std::string& name);
    // Events are eventPrefix followed by "close", "play_again" and "play_next".
    void buildButtons(const std::string& eventPrefix, const std::string& nextLabel);
    bool afterMissing() const;
};

} // namespace tgp
