#include "race/screens.hpp"

#include "navigation/navigate.hpp"
#include "race/gameplay.hpp"
#include "race/practiceend.hpp"
#include "race/tenminendpopup.hpp"
#include "services/GameContext.hpp"

namespace tgp {

void registerRaceScreens(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::gameplay>(scenes, [&game](Context& ctx) {
        return std::make_unique<Gameplay>(ctx, game.db, game.settings);
    });
    registerScreen<ScreenId::tenminendpopup>(scenes, [&game](Context& ctx) {
        return std::make_unique<TenMinEndPopup>(ctx, game.db, game.settings);
    });
    registerScreen<ScreenId::practiceend>(scenes, [&game](Context& ctx) {
        return std::make_unique<PracticeEnd>(ctx, game.settings);
    });
}

} // namespace tgp
