#include "templates.hpp"

#include "files.hpp"
#include "render.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace artgen {

namespace {

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

} // namespace

Templates::Templates(fs::path dir) : dir_(std::move(dir)) {
    const fs::path path = dir_ / "palette.json";
    std::ifstream in(path);
    if (!in) {
        throw ArtError(path.string() + ": missing");
    }
    const std::regex hex("#[0-9a-fA-F]{6}");
    const nlohmann::json doc = nlohmann::json::parse(in);
    for (const auto& [name, value] : doc.at("colours").items()) {
        if (!value.is_string() || !std::regex_match(value.get<std::string>(), hex)) {
            throw ArtError("palette colour '" + name + "' must be #rrggbb");
        }
        palette_[name] = value;
    }
}

const std::string& Templates::source(const Picture& picture) {
    auto it = sources_.find(picture.templateName);
    if (it == sources_.end()) {
        const fs::path path = dir_ / (picture.templateName + ".svg");
        if (!fs::is_regular_file(path)) {
            throw ArtError(picture.where() + ": template '" + picture.templateName + "' not found");
        }
        it = sources_.emplace(picture.templateName, readBytes(path)).first;
    }
    return it->second;
}

std::string Templates::colour(const std::string& name, const Picture& picture) const {
    auto it = palette_.find(name);
    if (it == palette_.end()) {
        throw ArtError(picture.where() + ": colour '@" + name + "' is not in the palette");
    }
    return it->second;
}

std::string Templates::fill(const Picture& picture) {
    const std::string& text = source(picture);
    const std::map<std::string, double> sizes = {{"w", picture.width},
                                                 {"h", picture.height},
                                                 {"cw", picture.width * PLAIN_X},
                                                 {"ch", picture.height * PLAIN_Y}};
    std::set<std::string> used;
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = text.find("}}", open);
        if (close == std::string::npos) {
            throw ArtError(picture.templateName + ".svg: unclosed {{");
        }
        out.append(text, pos, open - pos);
        std::string key = text.substr(open + 2, close - open - 2);
        std::string choices; // {{key:a|b|c}} admits only those values
        if (const std::size_t colon = key.find(':'); colon != std::string::npos) {
            choices = "|" + key.substr(colon + 1) + "|";
            key.resize(colon);
        }
        if (const auto size = sizes.find(key); size != sizes.end()) {
            out += number(size->second);
        } else if (key.starts_with('@')) {
            out += colour(key.substr(1), picture);
        } else {
            auto it = picture.params.find(key);
            if (it == picture.params.end()) {
                throw ArtError(picture.where() + ": template '" + picture.templateName +
                               "' needs param '" + key + "'");
            }
            used.insert(key);
            const std::string& value = it->second;
            if (!choices.empty() && choices.find("|" + value + "|") == std::string::npos) {
                throw ArtError(picture.where() + ": param '" + key + "' is '" + value +
                               "', not one of " + choices);
            }
            out += xmlEscaped(value.starts_with('@') ? colour(value.substr(1), picture) : value);
        }
        pos = close + 2;
    }
    out.append(text, pos);
    for (const auto& [key, value] : picture.params) {
        if (!used.contains(key)) {
            throw ArtError(picture.where() + ": param '" + key + "' is not used by template '" +
                           picture.templateName + "'");
        }
    }
    return out;
}

} // namespace artgen
