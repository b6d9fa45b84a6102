#include "parents/screens.hpp"

#include "navigation/navigate.hpp"
#include "parents/parentscorner.hpp"
#include "services/GameContext.hpp"

namespace tgp {

void registerParentsScreens(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::parentscorner>(
        scenes, [&game](Context& ctx) { return std::make_unique<ParentsCorner>(ctx, game.db); });
}

} // namespace tgp
