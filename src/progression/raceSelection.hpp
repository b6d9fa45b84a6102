#pragma once

#include <memory>

namespace tgp {

struct Context;
class Screen;

std::unique_ptr<Screen> newRaceSelection(Context& ctx);

} // namespace tgp
