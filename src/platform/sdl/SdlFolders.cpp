#include "platform/sdl/SdlFolders.hpp"

#include "platform/warn.hpp"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tgp {

namespace fs = std::filesystem;

std::string SdlFolders::defaultPackageDir() {
    fs::path base;
    if (char* exe = SDL_GetBasePath()) {
        base = exe;
        SDL_free(exe);
    }
    const fs::path beside = base / "assets";
    if (fs::is_directory(beside)) {
        return beside.string();
    }
    return (base / ".." / "share" / "tables-gp" / "assets").lexically_normal().string();
}

namespace {

// The user's folder of a kind: the XDG variable, else under home. An empty or relative
// variable is as good as none: HOME= must not put the records under the root.
std::string userFolder(const char* xdgVariable, const char* underHome) {
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] == '/' ? value : "";
    };
    std::string base = variable(xdgVariable);
    if (base.empty()) {
        std::string home = variable("HOME");
        if (home.empty()) {
            if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
                home = user->pw_dir;
            }
        }
        if (home.empty() || home == "/") {
            throw std::runtime_error(
                "no home folder for the records; choose one with --data-dir DIR");
        }
        base = home + underHome;
    }
    return base + "/Orvane/TablesGrandPrix";
}

} // namespace

std::string userDataDir() {
    return userFolder("XDG_DATA_HOME", "/.local/share");
}

std::string userCacheDir() {
    return userFolder("XDG_CACHE_HOME", "/.cache");
}

SdlFolders::SdlFolders(const SdlOptions& options)
    : packageDir_(options.packageDir.empty() ? defaultPackageDir() : options.packageDir),
      documentsDir_(options.dataDir.empty() ? userDataDir() : options.dataDir),
      cachesDir_(options.cacheDir.empty() ? documentsDir_ + "/caches" : options.cacheDir),
      tempDir_(options.cacheDir.empty() ? documentsDir_ + "/tmp" : options.cacheDir + "/tmp") {
    for (const std::string& dir : {documentsDir_, cachesDir(), tempDir()}) {
        std::error_code error;
        fs::create_directories(dir, error);
        if (error) {
            warn("cannot make " + dir + ": " + error.message() +
                 "; choose another folder for the records with --data-dir DIR");
            break;
        }
    }
}

SdlOptions withDataFolder(SdlOptions options) {
    if (options.dataDir.empty()) {
        options.dataDir = userDataDir();
        options.cacheDir = userCacheDir();
    }
    std::error_code ignored;
    fs::create_directories(options.dataDir, ignored);
    return options;
}

} // namespace tgp
