#include "progression/screens.hpp"

#include "shell/Scene.hpp"

namespace tgp {

void registerProgressionScreens(SceneManager& /*scenes*/) {}

} // namespace tgp
