// What the desktop game checks before it opens its window: a display to show it on and a
// data folder no other copy of the game is using.

#include "platform/sdl/DataFolderLock.hpp"
#include "platform/sdl/SdlPlatform.hpp"

#include "scratch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace tgp {
namespace {

// The pretend process environment that fakeEnv reads. Each case replaces the whole map, so no
// variable carries over from the case before it.
std::map<std::string, std::string> environment;

// Answers as getenv does: null for a name that is not in the map, an empty string for one set to
// "". The pointer goes into the map's own string, so it is good only until environment is next
// assigned.
const char* fakeEnv(const char* name) {
    const auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
}

TEST(StartUp, AWindowNeedsXWaylandOrAVideoDriverAskedFor) {
    struct Case {
        std::map<std::string, std::string> env;
        bool shows;
    };
    // A variable that is set but empty counts as unset: the fifth row has both display names and
    // still expects a refusal.
    const Case cases[] = {
        {{{"DISPLAY", ":0"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"SDL_VIDEODRIVER", "offscreen"}}, true},
        {{}, false},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, false},
        {{{"HOME", "/home/a"}}, false},
    };
    for (const Case& c : cases) {
        environment = c.env;
        const std::string why = missingDisplay(fakeEnv);
        EXPECT_EQ(why.empty(), c.shows) << why;
        if (!c.shows) {
            EXPECT_NE(why.find("display"), std::string::npos);
            EXPECT_EQ(why.find('\n'), std::string::npos) << "one line";
        }
    }
}

TEST(StartUp, OnlyTheDisplaysNamedAreTriedAndTheOneLineSaysWhich) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string drivers;
        std::vector<std::string> said;
    };
    // Wayland comes before X when both are named. An SDL_VIDEODRIVER value gives an empty driver
    // list even with DISPLAY set, and a row with nothing in its last column checks only that the
    // text has no line break.
    const Case cases[] = {
        {{{"DISPLAY", ":77"}}, "x11", {"X display \":77\" (DISPLAY)", "unset it"}},
        {{{"WAYLAND_DISPLAY", "w-1"}, {"XDG_RUNTIME_DIR", "/run/user/7"}},
         "wayland",
         {"Wayland display \"w-1\" (WAYLAND_DISPLAY in /run/user/7)", "compositor"}},
        {{{"WAYLAND_DISPLAY", "w-1"}, {"DISPLAY", ":1"}},
         "wayland,x11",
         {"with no XDG_RUNTIME_DIR", " nor the X display \":1\"", "unset them"}},
        // Asked for by name: SDL keeps the choice and the line names it.
        {{{"SDL_VIDEODRIVER", "nonsense"}, {"DISPLAY", ":1"}}, "", {}},
        {{{"SDL_VIDEODRIVER", "nonsense"}}, "", {"SDL_VIDEODRIVER \"nonsense\""}},
    };
    for (const Case& c : cases) {
        environment = c.env;
        EXPECT_EQ(namedVideoDrivers(fakeEnv), c.drivers);
        const std::string line = unreachableDisplay(fakeEnv);
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        for (const std::string& part : c.said) {
            EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
        }
    }
}

TEST(StartUp, OneCopyHoldsTheDataFolderUntilItLetsGo) {
    // Declared before the locks, so it is destroyed after them.
    test::ScratchDir data;
    auto first = DataFolderLock::acquire(data.path());
    ASSERT_TRUE(first.lock);
    EXPECT_FALSE(first.held);
    std::ifstream written(data.path() + "/tables-gp.lock");
    long pid = 0;
    written >> pid;
    EXPECT_EQ(pid, static_cast<long>(getpid()));

    // The same process asks twice, so the lock must conflict within one process too; POSIX fcntl
    // record locks would let this second call through.
    const auto second = DataFolderLock::acquire(data.path());
    EXPECT_FALSE(second.lock);
    EXPECT_TRUE(second.held);
    EXPECT_EQ(second.holder, pid);

    first.lock.reset();
    const auto again = DataFolderLock::acquire(data.path());
    EXPECT_TRUE(again.lock);
    EXPECT_FALSE(again.held);
}

// Having neither a lock nor a holder sets this failure apart from a folder in use, where held is
// true.
TEST(StartUp, AFolderThatCannotHoldTheLockStopsNoOne) {
    const auto nowhere = DataFolderLock::acquire("/nonexistent/tgp-no-such-folder");
    EXPECT_FALSE(nowhere.lock);
    EXPECT_FALSE(nowhere.held);
}

TEST(StartUp, OnlyACopyOfTheGameIsAskedToComeForward) {
    // This test's own process is no copy of the game: no signal may reach it.
    EXPECT_FALSE(askToRaise(static_cast<long>(getpid())));
    // To kill(), pid 0 means the caller's whole process group, so it must be refused and not
    // passed on.
    EXPECT_FALSE(askToRaise(0));
}

} // namespace
} // namespace tgp
