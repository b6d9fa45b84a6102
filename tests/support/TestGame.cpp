#include "support/TestGame.hpp"

#include <chrono>
#include <thread>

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
    a.traceSink = [this](const std::string& line) { traceLines_.push_back(line); };
    started_ = startGame(*platform_, {.app = std::move(a),
                                      .screens = std::move(options.screens),
                                      .analytics = &analytics_,
                                      .start = options.start});
    if (options.start) {
        awaitChecks();
    }
}

void TestGame::start() {
    started_->game.start();
    awaitChecks();
}

void TestGame::awaitChecks() {
    advance(0);
    // The check of the records and their copy run on another thread from the first frame:
    // a test sees the start-up whole.
    const Database& db = started_->game.context().db;
    while (db.checksPending()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    db.waitForCopy();
    advance(0);
}

TestGame::~TestGame() = default;

} // namespace tgp::test
