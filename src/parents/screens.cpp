#include "parents/screens.hpp"

#include "parents/parentscorner.hpp"
#include "services/GameContext.hpp"

namespace tgp {

void registerParentsScreens(SceneManager& scenes, GameContext& game) {
    scenes.registerOverlay("parentscorner", [&game](Context& ctx) {
        return std::make_unique<ParentsCorner>(ctx, game);
    });
}

} // namespace tgp
