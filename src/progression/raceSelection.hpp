#pragma once

namespace tgp {

class SceneManager;
struct GameContext;

void registerRaceSelection(SceneManager& scenes, GameContext& game);

} // namespace tgp
