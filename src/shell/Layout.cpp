#include "shell/Layout.hpp"

#include "platform/Folders.hpp"
#include "shell/AssetError.hpp"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tgp {

std::string joinpath(const std::string& folder) {
    return folder + "/" + LAYOUT_FILENAME;
}

std::string imagepath(const std::string& folder, const std::string& name) {
    return folder + "/" + name + ".png";
}

std::optional<nlohmann::json> readJsonFile(const Folders& folders, const std::string& path) {
    const std::filesystem::path full = std::filesystem::path(folders.packageDir()) / path;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(full, ec)) {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        throw AssetError("cannot open " + path + ": " + std::strerror(errno));
    }
    std::ostringstream content;
    content << in.rdbuf();
    nlohmann::json value = nlohmann::json::parse(content.str(), nullptr, false);
    if (value.is_discarded()) {
        throw AssetError("cannot decode " + path);
    }
    return value;
}

namespace {

float number(const nlohmann::json& entry, const char* member, const std::string& file) {
    const auto it = entry.find(member);
    if (it == entry.end() || !it->is_number()) {
        throw AssetError(file + ": an entry lacks the number " + member);
    }
    return it->get<float>();
}

} // namespace

void buildLayoutFromFile(const Folders& folders, const std::string& folder, LayoutTable& table) {
    const std::string file = joinpath(folder);
    const auto json = readJsonFile(folders, file);
    if (!json) {
        throw AssetError("missing layout " + file);
    }
    const auto layout = json->is_object() ? json->find("layout") : json->end();
    if (layout == json->end() || !layout->is_array()) {
        throw AssetError(file + " has no layout array");
    }
    // Read everything first, so that a faulty file leaves the table as it was.
    std::vector<LayoutEntry> entries;
    for (const auto& e : *layout) {
        const auto image = e.is_object() ? e.find("image") : e.end();
        if (image == e.end() || !image->is_string()) {
            throw AssetError(file + ": an entry lacks its image key");
        }
        entries.push_back({image->get<std::string>(), number(e, "x", file), number(e, "y", file),
                           number(e, "width", file), number(e, "height", file)});
    }
    for (auto& e : entries) {
        table.insert_or_assign(e.image, e);
    }
}

const LayoutEntry& layoutEntry(const LayoutTable& table, const std::string& key) {
    const auto it = table.find(key);
    if (it == table.end()) {
        throw AssetError("no layout entry " + key);
    }
    return it->second;
}

Rect toContent(const Conf& conf, const LayoutEntry& e) {
    return {e.x * conf.CONTENT_SCALE_X, e.y * conf.CONTENT_SCALE_Y, e.width * conf.CONTENT_SCALE_X,
            e.height * conf.CONTENT_SCALE_Y};
}

} // namespace tgp
