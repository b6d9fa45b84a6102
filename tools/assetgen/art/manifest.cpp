#include "manifest.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace artgen {

namespace {

using nlohmann::json;

const std::string DEFAULT_SUFFIX = "_default";

bool safeName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

std::string paramText(const json& value, const std::string& where, const std::string& key) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_number()) {
        return value.dump();
    }
    throw ArtError(where + ": param '" + key + "' must be a string or a number");
}

// "over": true derives the partner by the usual pair naming; a string names it outright
// for the few pictures whose pressed look is named otherwise.
std::string overNameOf(const json& entry, const std::string& name, const std::string& where) {
    if (!entry.contains("over") || entry["over"] == false) {
        return {};
    }
    if (entry["over"].is_string()) {
        std::string over = entry["over"];
        if (!safeName(over)) {
            throw ArtError(where + ": bad over name '" + over + "'");
        }
        return over;
    }
    if (entry["over"] != true) {
        throw ArtError(where + ": 'over' must be true or a picture name");
    }
    if (!name.ends_with(DEFAULT_SUFFIX)) {
        throw ArtError(where + ": 'over': true needs a name ending in _default");
    }
    return name.substr(0, name.size() - DEFAULT_SUFFIX.size()) + "_over";
}

Picture readPicture(const json& entry, const std::string& folder, const std::string& shownAs,
                    std::size_t index) {
    const std::string at = shownAs + " picture " + std::to_string(index + 1);
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
        throw ArtError(at + ": needs a string 'name'");
    }
    Picture p;
    p.folder = folder;
    p.name = entry["name"];
    if (!safeName(p.name)) {
        throw ArtError(at + ": bad name '" + p.name + "'");
    }
    const std::string where = p.where();
    if (!entry.contains("template") || !entry["template"].is_string() ||
        !safeName(entry["template"].get<std::string>())) {
        throw ArtError(where + ": needs a template name");
    }
    p.templateName = entry["template"];
    const json& size = entry.value("size", json());
    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number() ||
        size[0].get<double>() <= 0 || size[1].get<double>() <= 0) {
        throw ArtError(where + ": 'size' must be [width, height], both positive");
    }
    p.width = size[0];
    p.height = size[1];
    const json params = entry.value("params", json::object());
    if (!params.is_object()) {
        throw ArtError(where + ": 'params' must be an object");
    }
    for (const auto& [key, value] : params.items()) {
        p.params[key] = paramText(value, where, key);
    }
    p.overName = overNameOf(entry, p.name, where);
    if (entry.contains("shown")) {
        if (!entry["shown"].is_boolean()) {
            throw ArtError(where + ": 'shown' must be true or false");
        }
        p.shown = entry["shown"];
    }
    if (entry.contains("crop")) {
        const json& crop = entry["crop"];
        const auto pair = [&crop](const char* key) {
            const json& v = crop.is_object() ? crop.value(key, json()) : json();
            return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
        };
        if (!pair("of") || !pair("at") || crop["of"][0].get<double>() <= 0 ||
            crop["of"][1].get<double>() <= 0) {
            throw ArtError(where +
                           ": 'crop' must be {\"of\": [w, h], \"at\": [x, y]}, w and h positive");
        }
        p.cropped = true;
        p.ofWidth = crop["of"][0];
        p.ofHeight = crop["of"][1];
        p.atX = crop["at"][0];
        p.atY = crop["at"][1];
    }
    return p;
}

json readJson(const fs::path& path, const std::string& shownAs) {
    std::ifstream in(path);
    if (!in) {
        throw ArtError(shownAs + ": missing");
    }
    try {
        json doc = json::parse(in);
        if (!doc.contains("pictures") || !doc["pictures"].is_array()) {
            throw ArtError(shownAs + ": needs a 'pictures' array");
        }
        return doc;
    } catch (const json::parse_error& e) {
        throw ArtError(shownAs + ": " + e.what());
    }
}

void appendPictures(const json& doc, const std::string& folder, const std::string& shownAs,
                    std::vector<Picture>& pictures) {
    for (std::size_t i = 0; i < doc["pictures"].size(); ++i) {
        pictures.push_back(readPicture(doc["pictures"][i], folder, shownAs, i));
    }
}

} // namespace

std::vector<Picture> readManifests(const fs::path& assetsRoot, const fs::path& setsDir) {
    std::vector<fs::path> manifests;
    for (const auto& e : fs::recursive_directory_iterator(assetsRoot)) {
        if (e.is_regular_file() && e.path().filename() == "art.json") {
            manifests.push_back(e.path());
        }
    }
    std::sort(manifests.begin(), manifests.end());

    std::vector<Picture> pictures;
    for (const auto& path : manifests) {
        const std::string folder =
            path.parent_path().lexically_relative(assetsRoot).generic_string();
        const std::string shownAs = folder + "/art.json";
        const json doc = readJson(path, shownAs);
        for (const auto& set : doc.value("include", json::array())) {
            if (!set.is_string() || !safeName(set.get<std::string>())) {
                throw ArtError(shownAs + ": 'include' lists set names");
            }
            const std::string file = set.get<std::string>() + ".set.json";
            appendPictures(readJson(setsDir / file, file), folder, file, pictures);
        }
        appendPictures(doc, folder, shownAs, pictures);
    }
    return pictures;
}

} // namespace artgen
