#pragma once
// The screens of this folder, built by the scene manager through these.

#include <memory>

namespace tgp {

struct Context;
struct GameContext;
class Screen;

std::unique_ptr<Screen> newHome(Context& ctx, GameContext& game);
std::unique_ptr<Screen> newAppStartPopup(Context& ctx, GameContext& game);
std::unique_ptr<Screen> newAddUser(Context& ctx, GameContext& game);
std::unique_ptr<Screen> newChangeUser(Context& ctx, GameContext& game);
std::unique_ptr<Screen> newDeleteUser(Context& ctx, GameContext& game);
std::unique_ptr<Screen> newBackupOffer(Context& ctx, GameContext& game);

} // namespace tgp
