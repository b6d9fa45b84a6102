/*
 * Keeps a second copy of the game off a data folder by holding flock() on a file there. The winner
 * writes its process id into the file; a loser reads that id, which askToRaise can then signal.
 * The lock lives as long as the descriptor the object owns.
 */
#include "platform/sdl/DataFolderLock.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

namespace tgp {

namespace {

constexpr const char* LOCK_FILE = "tables-gp.lock";
constexpr const char* GAME_NAME = "tables-gp";

// 0 stands for no usable id: an empty or unreadable file, or text that is no positive number.
long readPid(int fd) {
    char text[32] = {};
    if (pread(fd, text, sizeof text - 1, 0) <= 0) {
        return 0;
    }
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 ? pid : 0;
}

} // namespace

DataFolderLock::~DataFolderLock() {
    close(fd_);
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& dir) {
    // Until the window can be raised, a request to raise it must not end the game.
    sigset_t raise;
    sigemptyset(&raise);
    sigaddset(&raise, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &raise, nullptr);

    Result result;
    const std::string path = dir + "/" + LOCK_FILE;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return result;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno has to be read before readPid makes further system calls. Other failures than
        // EWOULDBLOCK do not count as held.
        result.held = errno == EWOULDBLOCK;
        result.holder = result.held ? readPid(fd) : 0;
        close(fd);
        return result;
    }
    // Only the raising of this window hangs on the id; the lock holds without it.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
    }
    result.lock.reset(new DataFolderLock(fd));
    return result;
}

bool askToRaise(long pid) {
    if (pid <= 0) {
        return false;
    }
    // SIGUSR1 ends a process that does not handle it, so the name is compared before the signal is
    // sent.
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name != GAME_NAME) {
        return false;
    }
    return kill(static_cast<pid_t>(pid), SIGUSR1) == 0;
}

} // namespace tgp
