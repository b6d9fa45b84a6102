/*
 * Wires a Game to a headless platform whose documents live in this object's own temporary
 * directory, then starts it on request.
 */
#include "support/TestGame.hpp"

namespace tgp::test {

TestGame::TestGame(TestGameOptions options) {
    HeadlessOptions h;
    h.packageDir = options.packageDir;
    h.documentsDir = data_.path().string();
    h.device = options.device;
    h.seed = options.seed;
    platform_ = std::make_unique<HeadlessPlatform>(h);
    AppOptions a;
    a.trace = options.trace;
    // The sink captures this, so the object must stay at its address.
    a.traceSink = [this](const std::string& line) { traceLines_.push_back(line); };
    a.screens = std::move(options.screens);
    game_ = std::make_unique<Game>(*platform_, analytics_, std::move(a));
    if (options.start) {
        game_->start();
        advance(0);
    }
}

TestGame::~TestGame() = default;

} // namespace tgp::test
