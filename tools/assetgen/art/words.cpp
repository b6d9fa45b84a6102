#include "words.hpp"

#include "files.hpp"
#include "manifest.hpp"

#include <algorithm>
#include <sstream>

namespace artgen {

namespace {

const std::string CONTEXT = "picture";

struct Script {
    const char* code;
    const char* faces;
    bool rightToLeft;
};
// League Spartan has only Latin letters; these are the Noto faces the game's own text uses.
constexpr Script SCRIPTS[] = {
    {"ar", "Noto Sans Arabic", true},
    {"hi", "Noto Sans Devanagari", false},
    {"zh_CN", "Noto Sans CJK SC", false},
};

// The text of a quoted .po string, its escapes undone.
std::string unquoted(const std::string& line, std::size_t from, const std::string& shownAs) {
    const std::size_t open = line.find('"', from);
    const std::size_t close = line.rfind('"');
    if (open == std::string::npos || close == open) {
        throw ArtError(shownAs + ": a line without its quoted text: " + line);
    }
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 == close) {
            out += line[i];
            continue;
        }
        const char c = line[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

} // namespace

const std::string& Language::word(const std::string& english) const {
    const auto it = words.find(english);
    return it == words.end() || it->second.empty() ? english : it->second;
}

std::map<std::string, std::string> pictureWords(const std::string& po, const std::string& shownAs) {
    std::map<std::string, std::string> words;
    std::string context, id, str, *field = nullptr;
    const auto flush = [&] {
        if (context == CONTEXT && !id.empty()) {
            words[id] = str;
        }
        context.clear();
        id.clear();
        str.clear();
        field = nullptr;
    };
    std::istringstream in(po);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("msgctxt ")) {
            flush();
            context = unquoted(line, 7, shownAs);
        } else if (line.starts_with("msgid ")) {
            if (field == &str) {
                flush();
            }
            id = unquoted(line, 5, shownAs);
            field = &id;
        } else if (line.starts_with("msgstr ") || line.starts_with("msgstr[0] ")) {
            str = unquoted(line, 6, shownAs);
            field = &str;
        } else if (line.starts_with("msgid_plural ") || line.starts_with("msgstr[")) {
            field = nullptr; // the other plural forms: no picture has them
        } else if (line.starts_with("\"") && field) {
            *field += unquoted(line, 0, shownAs);
        }
    }
    flush();
    return words;
}

std::vector<Language> readLanguages(const fs::path& poDir) {
    std::vector<Language> languages(1);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(poDir)) {
        if (e.is_regular_file() && e.path().extension() == ".po") {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        Language language;
        language.code = path.stem().string();
        language.words = pictureWords(readBytes(path), path.filename().string());
        for (const Script& s : SCRIPTS) {
            if (language.code == s.code) {
                language.faces = s.faces;
                language.rightToLeft = s.rightToLeft;
            }
        }
        languages.push_back(std::move(language));
    }
    return languages;
}

} // namespace artgen
