#include "race/screens.hpp"

#include "navigation/navigate.hpp"
#include "race/gameplay.hpp"
#include "race/tenminendpopup.hpp"

namespace tgp {

void registerRaceScreens(SceneManager& scenes) {
    scenes.registerScene("gameplay", [](Context& ctx) { return std::make_unique<Gameplay>(ctx); });
    scenes.registerOverlay("tenminendpopup", withArgs<TenMinEndPopup, AllowanceOver>());
}

} // namespace tgp
