#include "help/screens.hpp"

#include "help/helpPicture.hpp"
#include "help/helpoverlay.hpp"
#include "help/market.hpp"
#include "help/orvanesunmark.hpp"
#include "services/GameContext.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerHelpScreens(SceneManager& scenes, GameContext& game) {
    scenes.registerOverlay("helpoverlay",
                           [](Context& ctx) { return std::make_unique<HelpOverlay>(ctx); });
    scenes.registerScene("homehelp", [](Context& ctx) {
        return std::make_unique<HelpPicture>(ctx, "homehelp", "background_homehelp", leaveHomeHelp);
    });
    scenes.registerScene("raceselectionhelp", [](Context& ctx) {
        return std::make_unique<HelpPicture>(
            ctx, "raceselectionhelp", "background_race_selection_help", leaveRaceSelectionHelp);
    });
    scenes.registerOverlay("racehelp", [](Context& ctx) {
        return std::make_unique<HelpPicture>(ctx, "racehelp", "background_racehelp", leaveRaceHelp);
    });
    scenes.registerOverlay("market",
                           [&game](Context& ctx) { return std::make_unique<Market>(ctx, game); });
    scenes.registerOverlay("orvanesunmark", [&game](Context& ctx) {
        return std::make_unique<OrvaneSunmark>(ctx, game);
    });
}

} // namespace tgp
