#include "progression/screens.hpp"

#include "navigation/navigate.hpp"
#include "progression/didnotwinpopup.hpp"
#include "progression/gameover.hpp"
#include "progression/newrecordpopup.hpp"
#include "progression/raceSelection.hpp"
#include "progression/trophypopup.hpp"
#include "services/GameContext.hpp"

namespace tgp {

void registerProgressionScreens(SceneManager& scenes, GameContext& game) {
    registerRaceSelection(scenes, game);
    registerScreen<ScreenId::gameover>(
        scenes, [&game](Context& ctx) { return std::make_unique<Gameover>(ctx, game.settings); });
    registerScreen<ScreenId::didnotwinpopup>(scenes, [&game](Context& ctx) {
        return std::make_unique<DidNotWinPopup>(ctx, game.settings);
    });
    registerScreen<ScreenId::newrecordpopup>(scenes, [&game](Context& ctx) {
        return std::make_unique<NewRecordPopup>(ctx, game.settings);
    });
    registerScreen<ScreenId::trophypopup>(scenes, [&game](Context& ctx) {
        return std::make_unique<TrophyPopup>(ctx, game.settings);
    });
}

} // namespace tgp
