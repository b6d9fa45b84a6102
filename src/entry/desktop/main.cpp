// The desktop game: the command line, the SDL device and the app's loop; or, with
// --headless, a scripted session without a window.
// SIGINT and SIGTERM arrive as a quit event (SDL's own handlers), so the loop ends and
// everything is closed in order, for no longer than a moment once the records are written.

#include "entry/headless/script.hpp"
#include "game/start.hpp"
#include "platform/sdl/CommandLine.hpp"
#include "platform/sdl/DataFolderLock.hpp"
#include "platform/sdl/QuitGuard.hpp"
#include "platform/sdl/SdlPlatform.hpp"
#include "platform/warn.hpp"
#include "records/backups.hpp"
#include "records/database.hpp"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Ended well within 0.3 s of the seconds raced being stored.
constexpr int kTeardownMs = 200;

// Puts a copy of the records in place, never under a game that runs on them; no window.
int restore(const tgp::CommandLine& line) {
    try {
        const std::string dir = tgp::withDataFolder(line.platform).dataDir;
        const auto lock = tgp::DataFolderLock::acquire(dir);
        if (lock.held) {
            tgp::warn("the game is running on " + dir + "; close it first");
            return 1;
        }
        std::string why;
        if (!tgp::restoreRecords(dir + "/" + tgp::recordsFileName, line.restore, why)) {
            tgp::warn("records not restored: " + why);
            return 1;
        }
        std::printf("tables-gp: the records in %s are now those of %s\n", dir.c_str(),
                    line.restore.c_str());
        return 0;
    } catch (const std::exception& e) {
        tgp::warn(e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures' pixels come and go with the screens. A fixed threshold keeps every
    // large block mapped on its own, so freed pixels go back to the system at once
    // instead of staying in the heap (glibc would raise the threshold after each free).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::string error;
    const auto line = tgp::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        tgp::warn(error);
        std::fputs(tgp::kUsage, stderr);
        return 2;
    }
    if (line->help) {
        std::fputs(tgp::kUsage, stdout);
        return 0;
    }
    if (line->version) {
        std::puts("tables-gp " TGP_VERSION);
        return 0;
    }
    if (!line->restore.empty()) {
        return restore(*line);
    }
    if (line->headless) {
        return tgp::runScript(line->script, tgp::SdlFolders::defaultPackageDir(),
                              line->platform.dataDir, stdout);
    }
    if (const std::string why =
            tgp::missingDisplay([](const char* name) -> const char* { return std::getenv(name); });
        !why.empty()) {
        tgp::warn(why);
        return 1;
    }
    try {
        const tgp::SdlOptions options = tgp::withDataFolder(line->platform);
        const auto lock = tgp::DataFolderLock::acquire(options.dataDir);
        if (lock.held) {
            tgp::warn("the game is already running on " + options.dataDir);
            tgp::askToRaise(lock.holder);
            return 1;
        }
        tgp::SdlPlatform platform(options);
        platform.raiseOnRequest();
        tgp::AppOptions app;
        app.trace = line->trace;
        app.frameTimes = line->frameTimes;
        const int status = tgp::startGame(platform, std::move(app))->game.run();
        // The records, the settings and the log are written and closed: a closed window
        // goes at once, whatever the sound device and the desktop take to let go.
        tgp::endWithin(kTeardownMs, status);
        return status;
    } catch (const std::exception& e) {
        tgp::warn(e.what());
        return 1;
    }
}
