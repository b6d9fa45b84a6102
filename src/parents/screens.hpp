#pragma once

namespace tgp {
class SceneManager;
// Registers the screens of this folder with the manager.
void registerParentsScreens(SceneManager& scenes);
} // namespace tgp
