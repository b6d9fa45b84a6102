#include "platform/sdl/SdlFolders.hpp"

#include "platform/warn.hpp"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tgp {

namespace {

namespace fs = std::filesystem;

std::string defaultPackageDir() {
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

} // namespace

std::string userDataDir() {
    // An empty variable is as good as none: HOME= must not put the records under the root.
    const auto variable = [](const char* name) -> std::string {
        const char* value = std::getenv(name);
        return value != nullptr && value[0] == '/' ? value : "";
    };
    std::string base = variable("XDG_DATA_HOME");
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
        base = home + "/.local/share";
    }
    return base + "/Orvane/TablesGrandPrix";
}

SdlFolders::SdlFolders(const SdlOptions& options)
    : packageDir_(options.packageDir.empty() ? defaultPackageDir() : options.packageDir),
      documentsDir_(options.dataDir.empty() ? userDataDir() : options.dataDir) {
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

} // namespace tgp
