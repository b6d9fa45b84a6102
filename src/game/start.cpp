#include "game/start.hpp"

#include "platform/Analytics.hpp"
#include "platform/Folders.hpp"

namespace tgp {

namespace {

std::unique_ptr<Analytics> localLog(const Platform& platform, const StartOptions& options) {
    if (options.analytics) {
        return nullptr;
    }
    return std::make_unique<FileAnalytics>(platform.folders.cachesDir() + "/analytics.jsonl");
}

} // namespace

StartedGame::StartedGame(const Platform& platform, StartOptions options)
    : log(localLog(platform, options)),
      game(platform, options.analytics ? *options.analytics : *log, std::move(options.app),
           std::move(options.screens)) {}

StartedGame::~StartedGame() = default;

std::unique_ptr<StartedGame> startGame(const Platform& platform, StartOptions options) {
    const bool start = options.start;
    auto started = std::make_unique<StartedGame>(platform, std::move(options));
    if (start) {
        started->game.start();
    }
    return started;
}

std::unique_ptr<StartedGame> startGame(const Platform& platform, AppOptions options) {
    return startGame(platform, StartOptions{.app = std::move(options)});
}

} // namespace tgp
