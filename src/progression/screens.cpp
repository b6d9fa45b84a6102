#include "progression/screens.hpp"

#include "progression/didnotwinpopup.hpp"
#include "progression/gameover.hpp"
#include "progression/newrecordpopup.hpp"
#include "progression/raceSelection.hpp"
#include "progression/trophypopup.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerProgressionScreens(SceneManager& scenes) {
    scenes.registerScene("raceSelection", newRaceSelection);
    scenes.registerOverlay("gameover",
                           [](Context& ctx) { return std::make_unique<Gameover>(ctx); });
    scenes.registerOverlay("didnotwinpopup",
                           [](Context& ctx) { return std::make_unique<DidNotWinPopup>(ctx); });
    scenes.registerOverlay("newrecordpopup",
                           [](Context& ctx) { return std::make_unique<NewRecordPopup>(ctx); });
    scenes.registerOverlay("trophypopup",
                           [](Context& ctx) { return std::make_unique<TrophyPopup>(ctx); });
}

} // namespace tgp
