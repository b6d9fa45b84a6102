#pragma once
// Follows a row of the navigation table on the scene manager.

#include "navigation/table.hpp"
#include "shell/Scene.hpp"

namespace tgp {

// A row that closes its overlay hands nothing on, so its params are not used.
void navigate(SceneManager& scenes, Nav nav, Params params = {});

} // namespace tgp
