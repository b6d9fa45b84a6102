#pragma once
// The one exception of the game: a picture, layout entry or file the package should hold
// and does not. It stops the building of its screen, never the game.

#include <stdexcept>

namespace tgp {

struct AssetError final : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace tgp
