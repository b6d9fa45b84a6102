#include "progression/screens.hpp"

#include "progression/didnotwinpopup.hpp"
#include "progression/gameover.hpp"
#include "progression/newrecordpopup.hpp"
#include "progression/raceSelection.hpp"
#include "progression/trophypopup.hpp"
#include "services/GameContext.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerProgressionScreens(SceneManager& scenes, GameContext& game) {
    scenes.registerScene("raceSelection",
                         [&game](Context& ctx) { return newRaceSelection(ctx, game); });
    scenes.registerOverlay("gameover",
                           [&game](Context& ctx) { return std::make_unique<Gameover>(ctx, game); });
    scenes.registerOverlay("didnotwinpopup", [&game](Context& ctx) {
        return std::make_unique<DidNotWinPopup>(ctx, game);
    });
    scenes.registerOverlay("newrecordpopup", [&game](Context& ctx) {
        return std::make_unique<NewRecordPopup>(ctx, game);
    });
    scenes.registerOverlay(
        "trophypopup", [&game](Context& ctx) { return std::make_unique<TrophyPopup>(ctx, game); });
}

} // namespace tgp
