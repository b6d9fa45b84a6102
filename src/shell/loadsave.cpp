#include "shell/loadsave.hpp"

#include "platform/Folders.hpp"
#include "platform/files.hpp"
#include "platform/warn.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <stdexcept>

namespace tgp {

namespace {

// The writable directory's path; a read-only one is a programming error, raised with the
// message the caller gave.
std::string writableDirectory(const Folders& folders, std::optional<BaseDir> dir,
                              const char* refusal) {
    switch (dir.value_or(BaseDir::Documents)) {
    case BaseDir::Documents:
        return folders.documentsDir();
    case BaseDir::Caches:
        return folders.cachesDir();
    case BaseDir::Temporary:
        return folders.tempDir();
    case BaseDir::Resource:
        break;
    }
    throw std::invalid_argument(refusal);
}

// Left on disk as it is, for whoever wants to look, and said once per file and run: a
// screen may read its file after every overlay.
void sayDamaged(const std::string& path) {
    static std::set<std::string> said;
    if (said.insert(path).second) {
        warn(path + " is damaged and is not used");
    }
}

} // namespace

bool saveTable(const Folders& folders, const nlohmann::json& table, const std::string& fileName,
               std::optional<BaseDir> dir) {
    const std::string directory =
        writableDirectory(folders, dir, "Attempted to save a table to an invalid location");
    return ensureDirectory(directory) &&
           writeFileAtomically(
               directory + "/" + fileName,
               table.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<nlohmann::json> loadTable(const Folders& folders, const std::string& fileName,
                                        std::optional<BaseDir> dir) {
    const std::string directory =
        writableDirectory(folders, dir, "Attempted to load a table from an invalid location");
    const auto text = readWholeFile(directory + "/" + fileName);
    if (!text) {
        return std::nullopt;
    }
    auto table = nlohmann::json::parse(*text, nullptr, false);
    if (table.is_discarded()) {
        sayDamaged(directory + "/" + fileName);
        return std::nullopt;
    }
    return table;
}

} // namespace tgp
