#pragma once
// Pieces the home screen and the player overlays share: a button with its label laid
// over it, the player's car picture, and the frame of an overlay built from its folder.

#include "shell/LayoutScreen.hpp"

#include <functional>
#include <memory>
#include <string>

namespace tgp {

inline constexpr const char* NAV_SOUND = "Navbuttons_mono";
// Where every screen of this folder shows a player's car.
inline constexpr const char* CAR_KEY = "user_blue_medium_car_home";

// The button at `key` acting on release, with a plain text at `labelKey` over it. The
// label takes no touches, so a touch on it reaches the button.
std::shared_ptr<ImageButton> labelledButton(const Placer& place, const std::string& key,
                                            const std::string& labelKey, const std::string& label,
                                            const TextStyle& style, std::function<void()> action);

// A car picture in the layout's car rectangle, replaced in place when the car changes.
class CarPicture {
  public:
    void show(Context& ctx, Group& parent, const LayoutTable& layout, const std::string& path);
    void remove();
    const std::string& path() const;

  private:
    std::shared_ptr<Picture> picture_;
};

// An overlay of this folder: its layout comes from the folder named as the overlay.
class PlayerOverlay : public LayoutScreen {
  protected:
    PlayerOverlay(Context& ctx, const std::string& name) : LayoutScreen(ctx, name) {}
    std::shared_ptr<ImageButton> button(const std::string& key, std::function<void()> action);
    std::shared_ptr<ImageButton> labelledButton(const std::string& key, const std::string& labelKey,
                                                const std::string& label, const TextStyle& style,
                                                std::function<void()> action);
    void nav();
};

} // namespace tgp
