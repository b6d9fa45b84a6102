#include "race/screens.hpp"

#include "shell/Scene.hpp"

namespace tgp {

void registerRaceScreens(SceneManager& /*scenes*/) {}

} // namespace tgp
