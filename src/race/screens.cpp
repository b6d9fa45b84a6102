#include "race/screens.hpp"

#include "race/gameplay.hpp"
#include "race/practiceend.hpp"
#include "race/tenminendpopup.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerRaceScreens(SceneManager& scenes) {
    scenes.registerScene("gameplay", [](Context& ctx) { return std::make_unique<Gameplay>(ctx); });
    scenes.registerOverlay("tenminendpopup",
                           [](Context& ctx) { return std::make_unique<TenMinEndPopup>(ctx); });
    scenes.registerOverlay("practiceend",
                           [](Context& ctx) { return std::make_unique<PracticeEnd>(ctx); });
}

} // namespace tgp
