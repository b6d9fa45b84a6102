#include "parents/screens.hpp"

#include "parents/parentscorner.hpp"

namespace tgp {

void registerParentsScreens(SceneManager& scenes) {
    scenes.registerOverlay("parentscorner",
                           [](Context& ctx) { return std::make_unique<ParentsCorner>(ctx); });
}

} // namespace tgp
