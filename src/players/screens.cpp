#include "players/screens.hpp"

#include "players/factories.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerPlayersScreens(SceneManager& scenes) {
    scenes.registerScene("home", newHome);
    scenes.registerOverlay("appstartpopup", newAppStartPopup);
    scenes.registerOverlay("adduser", newAddUser);
    scenes.registerOverlay("changeuser", newChangeUser);
    scenes.registerOverlay("deleteuser", newDeleteUser);
    scenes.registerOverlay("backupoffer", newBackupOffer);
}

} // namespace tgp
