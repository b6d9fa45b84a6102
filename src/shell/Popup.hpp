#pragma once
// An overlay drawn from a layout folder of its own, whose buttons play one sound before
// they act. Where a button leads is its game's business.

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

class Popup : public LayoutScreen {
  public:
    void create() final;

  protected:
    Popup(Context& ctx, std::string name, std::string folder, std::string pressSound);
    // Before the layout is read, at each showing.
    virtual void opening() {}
    // Builds the overlay's elements; the layout is read by then.
    virtual void build() = 0;

    // A button at `key` whose release plays the press sound before it acts.
    std::shared_ptr<ImageButton> button(const std::string& key, std::function<void()> act,
                                        const ButtonPictures& pictures = {});
    void logEvent(const std::string& event);

  private:
    std::string pressSound_;
};

} // namespace tgp
