#include "players/screens.hpp"

#include "shell/Scene.hpp"

namespace tgp {

void registerPlayersScreens(SceneManager& /*scenes*/) {}

} // namespace tgp
