#include "game/start.hpp"

#include "platform/Folders.hpp"

namespace tgp {

StartedGame::StartedGame(const Platform& platform, AppOptions options)
    : analytics(platform.folders.cachesDir() + "/analytics.jsonl"),
      game(platform, analytics, std::move(options), registerScreens) {}

std::unique_ptr<StartedGame> startGame(const Platform& platform, AppOptions options) {
    auto started = std::make_unique<StartedGame>(platform, std::move(options));
    started->game.start();
    return started;
}

} // namespace tgp
