// A game that has stored everything ends soon after, however its teardown hangs.

#include "platform/sdl/QuitGuard.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tgp {
namespace {

TEST(QuitGuard, AHungTeardownStillEndsWithTheGamesStatus) {
    if (!kEndsWithin) {
        GTEST_SKIP() << "a sanitizer build waits for the whole teardown";
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        endWithin(50, 7);
        for (;;) {
            pause(); // a sound device that never lets go
        }
    }
    // Generous on a loaded machine: a hang is what is caught, not a figure.
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; waited < 30'000 && done == 0; waited += 10) {
        done = waitpid(child, &status, WNOHANG);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the process never ended";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

} // namespace
} // namespace tgp
