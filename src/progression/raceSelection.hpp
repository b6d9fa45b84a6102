#pragma once

#include <memory>

namespace tgp {

struct Context;
class Screen;
struct GameContext;

std::unique_ptr<Screen> newRaceSelection(Context& ctx, GameContext& game);

} // namespace tgp
