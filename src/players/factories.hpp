#pragma once
// The screens of this folder, built by the scene manager through these.

#include <memory>

namespace tgp {

struct Context;
class Screen;

std::unique_ptr<Screen> newHome(Context& ctx);
std::unique_ptr<Screen> newAppStartPopup(Context& ctx);
std::unique_ptr<Screen> newAddUser(Context& ctx);
std::unique_ptr<Screen> newChangeUser(Context& ctx);
std::unique_ptr<Screen> newDeleteUser(Context& ctx);
std::unique_ptr<Screen> newBackupOffer(Context& ctx);

} // namespace tgp
