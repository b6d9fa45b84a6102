// Loaded before libc (LD_PRELOAD): counts every call that changes a file or a folder and
// kills the process with SIGKILL just before the one TGP_KILL_AT names (1 is the first).
// TGP_KILL_LOG, when set, gets one line per counted call: its number, its name, its file.
// A table of kills at each operation in turn is then one run per number.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

// Stands in for the libc calls that write, sync, resize, rename, remove or create files. Each
// wrapper looks up the real function, reports to step(), and only then forwards its arguments, so
// a kill leaves that operation undone. They share this one counter, so the numbers follow the
// order of calls across all wrappers.
static long counted;

// readlink adds no terminator, so one byte is held back for it. A failed lookup gives -1 and so an
// empty string.
static const char* fdPath(int fd, char* buffer, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, buffer, size - 1);
    buffer[n > 0 ? n : 0] = '\0';
    return buffer;
}

static void step(const char* name, const char* path) {
    ++counted;
    const char* log = getenv("TGP_KILL_LOG");
    if (log) {
        FILE* out = fopen(log, "a");
        if (out) {
            // Written and closed before the kill below, since SIGKILL would lose buffered text;
            // the last line of a killed run names the call that did not happen.
            fprintf(out, "%ld %s %s\n", counted, name, path);
            fclose(out);
        }
    }
    const char* at = getenv("TGP_KILL_AT");
    // With "3", two counted calls go through and the third dies here. Text that is no number reads
    // as 0, which never matches, as counting starts at 1.
    if (at && atol(at) == counted) {
        raise(SIGKILL);
    }
}

static void stepFd(const char* name, int fd) {
    if (fd <= 2) {
        return; // the terminal
    }
    char path[512];
    step(name, fdPath(fd, path, sizeof path));
}

// Must come first in a wrapper, as it declares the real pointer used at its end. RTLD_NEXT
// searches past this library; a plain lookup could find the wrapper itself and recurse.
#define REAL(ret, name, ...)                                                                       \
    static ret (*real)(__VA_ARGS__);                                                               \
    if (!real) {                                                                                   \
        real = (ret(*)(__VA_ARGS__))dlsym(RTLD_NEXT, name);                                        \
    }

ssize_t write(int fd, const void* buf, size_t n) {
    REAL(ssize_t, "write", int, const void*, size_t);
    stepFd("write", fd);
    return real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    REAL(ssize_t, "pwrite", int, const void*, size_t, off_t);
    stepFd("pwrite", fd);
    return real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    REAL(ssize_t, "pwrite64", int, const void*, size_t, off64_t);
    // Logged under the same name as the plain call.
    stepFd("pwrite", fd);
    return real(fd, buf, n, at);
}

int fsync(int fd) {
    REAL(int, "fsync", int);
    stepFd("fsync", fd);
    return real(fd);
}

int fdatasync(int fd) {
    REAL(int, "fdatasync", int);
    stepFd("fdatasync", fd);
    return real(fd);
}

int ftruncate(int fd, off_t size) {
    REAL(int, "ftruncate", int, off_t);
    stepFd("ftruncate", fd);
    return real(fd, size);
}

int ftruncate64(int fd, off64_t size) {
    REAL(int, "ftruncate64", int, off64_t);
    stepFd("ftruncate", fd);
    return real(fd, size);
}

int rename(const char* from, const char* to) {
    REAL(int, "rename", const char*, const char*);
    step("rename", from);
    return real(from, to);
}

int unlink(const char* path) {
    REAL(int, "unlink", const char*);
    step("unlink", path);
    return real(path);
}

int unlinkat(int dir, const char* path, int flags) {
    REAL(int, "unlinkat", int, const char*, int);
    // The path is logged as given, so a relative one is relative to dir.
    step("unlink", path);
    return real(dir, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    REAL(int, "mkdir", const char*, mode_t);
    step("mkdir", path);
    return real(path, mode);
}

static int openWith(const char* name, int dir, const char* path, int flags, mode_t mode) {
    REAL(int, "openat", int, const char*, int, mode_t);
    // An open with neither flag goes through uncounted. O_CREAT counts even when the file already
    // exists.
    if (flags & (O_CREAT | O_TRUNC)) {
        step(name, path);
    }
    return real(dir, path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    // The caller passes a mode only with O_CREAT; without it there is no argument to read.
    const mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
    va_end(args);
    // AT_FDCWD makes openat resolve relative paths as open does.
    return openWith("create", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
    va_end(args);
    return openWith("create", AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & O_CREAT) ? (mode_t)va_arg(args, int) : 0;
    va_end(args);
    return openWith("create", dir, path, flags, mode);
}
