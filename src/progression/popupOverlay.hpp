#pragma once
// What the pop-ups over the race share: a layout folder of their own, texts and pictures
// placed from it, and buttons that play the navigation sound, report to the race scene
// through its popOverButtonId and then close or go home.

#include "navigation/table.hpp"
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
    void create(const Params& params) final;

  protected:
    PopupOverlay(Context& ctx, std::string name, std::string folder);
    // Builds the overlay's elements; the layout and the opener are known by then.
    virtual void build(const Params& params) = 0;

    // A button at `key` whose release plays "Navbuttons_mono" before it acts.
    std::shared_ptr<ImageButton> button(const std::string& key, std::function<void()> act,
                                        const ButtonPictures& pictures = {});

    // Writes `value` on the opener, then follows the row `then` (closes or goes home).
    void finish(const std::string& value, Nav then);
    void logEvent(const std::string& event);

    Screen* parentScene = nullptr;
};

// The two overlays after a won final, trophypopup and newrecordpopup: a close button, and
// "Play again" and next-game buttons whose pictures are trophypopup's. The next game after
// a Missing final is on the home screen, as no race type follows it.
class FinalOverlay : public PopupOverlay {
  protected:
    using PopupOverlay::PopupOverlay;
    // Events are eventPrefix followed by "close", "play_again" and "play_next".
    void buildButtons(const Params& params, const std::string& eventPrefix,
                      const std::string& nextLabel);
    static bool afterMissing(const Params& params);
};

} // namespace tgp
