#include "race/screens.hpp"

#include "navigation/navigate.hpp"
#include "race/gameplay.hpp"
#include "race/practiceend.hpp"
#include "race/tenminendpopup.hpp"

namespace tgp {

void registerRaceScreens(SceneManager& scenes) {
    scenes.registerScene("gameplay", [](Context& ctx) { return std::make_unique<Gameplay>(ctx); });
    scenes.registerOverlay("tenminendpopup", withArgs<TenMinEndPopup, AllowanceOver>());
    scenes.registerOverlay("practiceend", withArgs<PracticeEnd, PracticeDone>());
}

} // namespace tgp
