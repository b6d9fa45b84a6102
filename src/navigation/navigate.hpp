#pragma once
// Follows a row of the navigation table on the scene manager.

#include "navigation/table.hpp"
#include "shell/Scene.hpp"

#include <memory>

namespace tgp {

// Builds an overlay of type Overlay from the Args it is shown with, or from default Args
// when it is shown without them.
template <class Overlay, class Args> OverlayFactory withArgs() {
    return [](Context& ctx, const OverlayArgs& given) {
        const Args* args = std::any_cast<Args>(&given);
        return std::make_unique<Overlay>(ctx, args ? *args : Args{});
    };
}

// A row that closes its overlay hands nothing on, so its params are not used.
void navigate(SceneManager& scenes, Nav nav, Params params = {});

} // namespace tgp
