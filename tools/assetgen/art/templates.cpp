#include "templates.hpp"

#include "files.hpp"
#include "render.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace artgen {

namespace {

// Templates may include others ({{>name}}), but not in a loop.
constexpr int MAX_DEPTH = 8;

const std::regex LINE_OF(R"((.*)#([1-9]))");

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

using Lookup = std::function<std::optional<double>(const std::string&)>;

// {{cw-6}}, {{ch/2}}, {{cw-ch-8}}: sizes, numeric params and numbers joined by + - * /,
// worked out from left to right, for insets and centres. Nothing when the key is no such sum.
std::optional<double> sum(const std::string& key, const Lookup& lookup) {
    static const std::regex term(R"(([a-z_][a-z0-9_]*|[0-9]+(?:\.[0-9]+)?)([-+*/]?))");
    if (key.find_first_of("+-*/") == std::string::npos) {
        return std::nullopt;
    }
    double total = 0;
    char op = '+';
    std::size_t pos = 0;
    for (auto it = std::sregex_iterator(key.begin(), key.end(), term); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        if (m.position() != static_cast<long>(pos) || op == 0) {
            return std::nullopt;
        }
        double value = 0;
        if (std::isdigit(static_cast<unsigned char>(m[1].str()[0]))) {
            value = std::stod(m[1]);
        } else if (const auto named = lookup(m[1])) {
            value = *named;
        } else {
            return std::nullopt;
        }
        switch (op) {
        case '+':
            total += value;
            break;
        case '-':
            total -= value;
            break;
        case '*':
            total *= value;
            break;
        default:
            total /= value;
        }
        op = m[2].length() ? m[2].str()[0] : 0;
        pos += m.length();
    }
    if (pos != key.size() || op != 0) {
        return std::nullopt;
    }
    return total;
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

const std::string& Templates::source(const std::string& name, const Picture& picture) {
    auto it = sources_.find(name);
    if (it == sources_.end()) {
        const fs::path path = dir_ / (name + ".svg");
        if (!fs::is_regular_file(path)) {
            throw ArtError(picture.where() + ": template '" + name + "' not found");
        }
        it = sources_.emplace(name, readBytes(path)).first;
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

struct Templates::Filling {
    const Picture& picture;
    const Language& language;
    std::set<std::string> used{};
    // Each message drawn, with the lines the picture has for it (0: all on one).
    std::map<std::string, std::size_t> lines{};
};

std::string Templates::fill(const Picture& picture) {
    static const Language english;
    bool hasWords = false;
    return fill(picture, english, hasWords);
}

std::string Templates::fill(const Picture& picture, const Language& language, bool& hasWords) {
    Filling filling{picture, language};
    std::string out = expand(picture.templateName, filling, 0);
    for (const auto& [key, value] : picture.params) {
        if (!filling.used.contains(key)) {
            throw ArtError(picture.where() + ": param '" + key + "' is not used by template '" +
                           picture.templateName + "'");
        }
    }
    for (const auto& [english, room] : filling.lines) {
        const std::string& shown = language.word(english);
        const auto count =
            static_cast<std::size_t>(std::count(shown.begin(), shown.end(), '\n')) + 1;
        if (count > std::max<std::size_t>(room, 1)) {
            throw ArtError(picture.where() + ": the " + language.code + " words for \"" + english +
                           "\" have " + std::to_string(count) +
                           " lines; the picture has room for " +
                           std::to_string(std::max<std::size_t>(room, 1)));
        }
    }
    hasWords = !filling.lines.empty();
    return out;
}

// The words in the picture's language, or their line'th line ("1", "2"; empty: all of them).
std::string Templates::words(const std::string& english, const std::string& line,
                             Filling& filling) {
    const std::size_t n = line.empty() ? 0 : std::stoul(line);
    std::size_t& room = filling.lines[english];
    room = std::max(room, n);
    std::string shown = filling.language.word(english);
    if (n == 0) {
        return xmlEscaped(shown);
    }
    std::istringstream in(shown);
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::getline(in, text)) {
            return {};
        }
    }
    return xmlEscaped(text);
}

std::string Templates::expand(const std::string& name, Filling& filling, int depth) {
    const Picture& picture = filling.picture;
    std::set<std::string>& used = filling.used;
    if (depth > MAX_DEPTH) {
        throw ArtError(picture.where() + ": templates include each other without end");
    }
    const std::string& text = source(name, picture);
    const std::map<std::string, double> sizes = {{"w", picture.width},
                                                 {"h", picture.height},
                                                 {"cw", picture.width * PLAIN_X},
                                                 {"ch", picture.height * PLAIN_Y}};
    const Lookup lookup = [&](const std::string& name) -> std::optional<double> {
        if (const auto size = sizes.find(name); size != sizes.end()) {
            return size->second;
        }
        const auto param = picture.params.find(name);
        if (param == picture.params.end()) {
            return std::nullopt;
        }
        char* end = nullptr;
        const double value = std::strtod(param->second.c_str(), &end);
        if (param->second.empty() || *end != '\0') {
            return std::nullopt;
        }
        used.insert(name);
        return value;
    };
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = text.find("}}", open);
        if (close == std::string::npos) {
            throw ArtError(name + ".svg: unclosed {{");
        }
        out.append(text, pos, open - pos);
        std::string key = text.substr(open + 2, close - open - 2);
        std::string line; // {{key#2}}: the second line of the words
        if (std::smatch m; std::regex_match(key, m, LINE_OF)) {
            key = m[1];
            line = m[2];
        }
        std::string choices; // {{key:a|b|c}} admits only those values
        if (key.starts_with('=')) {
            out +=
                words(std::regex_replace(key.substr(1), std::regex(R"(\\n)"), "\n"), line, filling);
            pos = close + 2;
            continue;
        }
        if (const std::size_t colon = key.find(':'); colon != std::string::npos) {
            choices = "|" + key.substr(colon + 1) + "|";
            key.resize(colon);
        }
        if (const auto size = sizes.find(key); size != sizes.end()) {
            out += number(size->second);
        } else if (const auto value = sum(key, lookup)) {
            out += number(*value);
        } else if (key.starts_with('@')) {
            out += colour(key.substr(1), picture);
        } else if (key.starts_with('>')) {
            out += expand(key.substr(1), filling, depth + 1);
        } else {
            auto it = picture.params.find(key);
            if (it == picture.params.end()) {
                throw ArtError(picture.where() + ": template '" + name + "' needs param '" + key +
                               "'");
            }
            used.insert(key);
            const std::string& value = it->second;
            if (picture.words.contains(key)) {
                out += words(value, line, filling);
                pos = close + 2;
                continue;
            }
            if (!choices.empty() && choices.find("|" + value + "|") == std::string::npos) {
                throw ArtError(picture.where() + ": param '" + key + "' is '" + value +
                               "', not one of " + choices);
            }
            out += xmlEscaped(value.starts_with('@') ? colour(value.substr(1), picture) : value);
        }
        pos = close + 2;
    }
    out.append(text, pos);
    return out;
}

} // namespace artgen
