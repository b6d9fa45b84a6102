#pragma once
// Each registers one screen of this folder.

namespace tgp {

struct GameContext;
class SceneManager;

void registerHome(SceneManager& scenes, GameContext& game);
void registerAppStartPopup(SceneManager& scenes);
void registerAddUser(SceneManager& scenes, GameContext& game);
void registerChangeUser(SceneManager& scenes, GameContext& game);
void registerDeleteUser(SceneManager& scenes, GameContext& game);
void registerBackupOffer(SceneManager& scenes, GameContext& game);

} // namespace tgp
