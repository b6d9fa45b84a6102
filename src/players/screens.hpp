#pragma once

namespace tgp {
class SceneManager;
struct GameContext;
// Registers the screens of this folder with the manager.
void registerPlayersScreens(SceneManager& scenes, GameContext& game);
} // namespace tgp
