#include "help/screens.hpp"
#include "parents/screens.hpp"
#include "players/screens.hpp"
#include "progression/screens.hpp"
#include "race/screens.hpp"
#include "shell/App.hpp"

namespace tgp {

void registerScreens(SceneManager& scenes) {
    registerPlayersScreens(scenes);
    registerProgressionScreens(scenes);
    registerRaceScreens(scenes);
    registerHelpScreens(scenes);
    registerParentsScreens(scenes);
}

} // namespace tgp
