#pragma once
// The game on a platform, started as every entry point starts it: the local log of screen
// events in the platform's caches, every screen, the start-up sequence run. A test starts
// it the same way with screens and a log of its own.

#include "game/Game.hpp"

#include <memory>

namespace tgp {

struct StartOptions {
    AppOptions app = {};
    ScreenRegistry screens = registerScreens;
    Analytics* analytics = nullptr; // nullptr: the local log in the platform's caches
    bool start = true;              // false: built, the start-up left to the caller
};

struct StartedGame {
    StartedGame(const Platform& platform, StartOptions options);
    ~StartedGame();
    StartedGame(const StartedGame&) = delete;
    StartedGame& operator=(const StartedGame&) = delete;
    std::unique_ptr<Analytics> log; // the local log, when no other was given
    Game game;                      // goes before the log its screens write to
};

std::unique_ptr<StartedGame> startGame(const Platform& platform, StartOptions options);
std::unique_ptr<StartedGame> startGame(const Platform& platform, AppOptions options);

} // namespace tgp
