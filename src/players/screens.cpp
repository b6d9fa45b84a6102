#include "players/screens.hpp"

#include "players/factories.hpp"

namespace tgp {

void registerPlayersScreens(SceneManager& scenes, GameContext& game) {
    registerHome(scenes, game);
    registerAppStartPopup(scenes);
    registerAddUser(scenes, game);
    registerChangeUser(scenes, game);
    registerDeleteUser(scenes, game);
    registerBackupOffer(scenes, game);
}

} // namespace tgp
