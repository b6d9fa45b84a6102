#include "help/screens.hpp"

#include "shell/Scene.hpp"

namespace tgp {

void registerHelpScreens(SceneManager& /*scenes*/) {}

} // namespace tgp
