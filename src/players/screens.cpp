#include "players/screens.hpp"

#include "players/factories.hpp"
#include "services/GameContext.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerPlayersScreens(SceneManager& scenes, GameContext& game) {
    scenes.registerScene("home", [&game](Context& ctx) { return newHome(ctx, game); });
    scenes.registerOverlay("appstartpopup",
                           [&game](Context& ctx) { return newAppStartPopup(ctx, game); });
    scenes.registerOverlay("adduser", [&game](Context& ctx) { return newAddUser(ctx, game); });
    scenes.registerOverlay("changeuser",
                           [&game](Context& ctx) { return newChangeUser(ctx, game); });
    scenes.registerOverlay("deleteuser",
                           [&game](Context& ctx) { return newDeleteUser(ctx, game); });
    scenes.registerOverlay("backupoffer",
                           [&game](Context& ctx) { return newBackupOffer(ctx, game); });
}

} // namespace tgp
