#include "platform/sdl/QuitGuard.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tgp {

void endWithin(int ms, int status) {
    if (!kEndsWithin) {
        return;
    }
    std::thread([ms, status] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::fflush(nullptr);
        std::_Exit(status);
    }).detach();
}

} // namespace tgp
