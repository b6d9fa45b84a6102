#include "help/screens.hpp"

#include "help/helpPicture.hpp"
#include "help/helpoverlay.hpp"
#include "help/market.hpp"
#include "help/orvanesunmark.hpp"
#include "navigation/navigate.hpp"
#include "services/GameContext.hpp"

namespace tgp {

void registerHelpScreens(SceneManager& scenes, GameContext& game) {
    registerScreen<ScreenId::helpoverlay>(
        scenes, [](Context& ctx) { return std::make_unique<HelpOverlay>(ctx); });
    registerScreen<ScreenId::homehelp>(scenes, [](Context& ctx) {
        return std::make_unique<HelpPicture>(ctx, "homehelp", "background_homehelp", leaveHomeHelp);
    });
    registerScreen<ScreenId::raceselectionhelp>(scenes, [](Context& ctx) {
        return std::make_unique<HelpPicture>(
            ctx, "raceselectionhelp", "background_race_selection_help", leaveRaceSelectionHelp);
    });
    registerScreen<ScreenId::racehelp>(scenes, [](Context& ctx) {
        return std::make_unique<HelpPicture>(ctx, "racehelp", "background_racehelp", leaveRaceHelp);
    });
    registerScreen<ScreenId::market>(
        scenes, [&game](Context& ctx) { return std::make_unique<Market>(ctx, game.settings); });
    registerScreen<ScreenId::orvanesunmark>(scenes, [&game](Context& ctx) {
        return std::make_unique<OrvaneSunmark>(ctx, game.settings);
    });
}

} // namespace tgp
