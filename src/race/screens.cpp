#include "race/screens.hpp"

#include "race/gameplay.hpp"
#include "race/practiceend.hpp"
#include "race/tenminendpopup.hpp"
#include "services/GameContext.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerRaceScreens(SceneManager& scenes, GameContext& game) {
    scenes.registerScene("gameplay",
                         [&game](Context& ctx) { return std::make_unique<Gameplay>(ctx, game); });
    scenes.registerOverlay("tenminendpopup", [&game](Context& ctx) {
        return std::make_unique<TenMinEndPopup>(ctx, game);
    });
    scenes.registerOverlay(
        "practiceend", [&game](Context& ctx) { return std::make_unique<PracticeEnd>(ctx, game); });
}

} // namespace tgp
