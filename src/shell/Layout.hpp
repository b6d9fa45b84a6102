#pragma once
// Layout files: each screen's folder holds layout.json, whose "layout" array gives
// every element's rectangle in design units, keyed by "image".

#include "platform/drawing.hpp"
#include "shell/conf.hpp"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>

namespace tgp {

class Folders;

inline constexpr const char* LAYOUT_FILENAME = "layout.json";

struct LayoutEntry {
    std::string image;
    float x = 0, y = 0, width = 0, height = 0;
};
using LayoutTable = std::map<std::string, LayoutEntry>;

std::string joinpath(const std::string& folder);
std::string imagepath(const std::string& folder, const std::string& name);
// Path relative to the package; nothing when it does not resolve. A file that resolves
// but cannot be opened or decoded raises AssetError.
std::optional<nlohmann::json> readJsonFile(const Folders& folders, const std::string& path);
// Fills (never empties) the table from the folder's layout file; later keys win.
// Raises AssetError when the file is missing or malformed.
void buildLayoutFromFile(const Folders& folders, const std::string& folder, LayoutTable& table);
// The entry, or AssetError naming the folder and key.
const LayoutEntry& layoutEntry(const LayoutTable& table, const std::string& key);
// The entry's rectangle in content units (x, width by CONTENT_SCALE_X; y, height by _Y).
Rect toContent(const Conf& conf, const LayoutEntry& entry);

} // namespace tgp
