#pragma once
// The assets beside the executable (or in its share folder) and the records in the user's
// data folder, unless the command line names others.

#include "platform/Folders.hpp"
#include "platform/sdl/SdlOptions.hpp"

namespace tgp {

// Where the records live unless --data-dir says otherwise: the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share) under Orvane/TablesGrandPrix.
std::string userDataDir();
// Where caches and temporary files go with the records in their default place: the user's
// cache folder ($XDG_CACHE_HOME, else ~/.cache) under Orvane/TablesGrandPrix.
std::string userCacheDir();

// The options with their data folder settled: the one they name, or the user's own with
// the caches in the user's cache folder; made where it can be (a folder that cannot be
// made is told of by what then needs it). Throws std::runtime_error when the user has no
// folder for the records.
SdlOptions withDataFolder(SdlOptions options);

class SdlFolders : public Folders {
  public:
    // Makes the documents folders that are missing; throws std::runtime_error when the
    // user has no folder for the records.
    explicit SdlFolders(const SdlOptions& options);

    std::string packageDir() const override { return packageDir_; }
    std::string documentsDir() const override { return documentsDir_; }
    std::string cachesDir() const override { return cachesDir_; }
    std::string tempDir() const override { return tempDir_; }
    // On the desktop the saved files are already in reach.
    void offerSaved(const std::vector<std::string>&) override {}

    // The user's own folder for the game's records; throws std::runtime_error when there
    // is none.
    static std::string defaultDataDir() { return userDataDir(); }
    // The built assets beside the executable, or in its share folder.
    static std::string defaultPackageDir();

  private:
    std::string packageDir_, documentsDir_, cachesDir_, tempDir_;
};

} // namespace tgp
