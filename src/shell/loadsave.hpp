#pragma once
// Tables kept as small JSON files in one of the three writable directories.

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace tgp {

class Folders;

enum class BaseDir { Documents, Caches, Temporary, Resource };

// Raises std::invalid_argument("Attempted to save a table to an invalid location")
// for any directory but the three writable ones. The file is replaced atomically.
bool saveTable(const Folders& folders, const nlohmann::json& table, const std::string& fileName,
               std::optional<BaseDir> dir = std::nullopt);
// Raises std::invalid_argument("Attempted to load a table from an invalid location").
// Nothing when the file is missing or does not parse.
std::optional<nlohmann::json> loadTable(const Folders& folders, const std::string& fileName,
                                        std::optional<BaseDir> dir = std::nullopt);

} // namespace tgp
