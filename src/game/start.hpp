#pragma once
// The game on a platform, started as every entry point starts it: the local log of screen
// events in the platform's caches, every screen, the start-up sequence run.

#include "game/Game.hpp"
#include "platform/Analytics.hpp"

#include <memory>

namespace tgp {

struct StartedGame {
    StartedGame(const Platform& platform, AppOptions options);
    FileAnalytics analytics;
    Game game; // goes before the log its screens write to
};

std::unique_ptr<StartedGame> startGame(const Platform& platform, AppOptions options);

} // namespace tgp
