#include "shell/language.hpp"

#include "platform/Folders.hpp"
#include "platform/System.hpp"
#include "platform/device.hpp"
#include "platform/files.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tgp {

namespace {

constexpr const char* kFile = "/language.json";

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "pt-BR.UTF-8@euro" -> {"pt", "br"}; the script tag of "zh-Hans-CN" is kept as a region.
std::vector<std::string> parts(const std::string& tag) {
    std::string plain = tag.substr(0, tag.find_first_of(".@"));
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= plain.size()) {
        const std::size_t end = std::min(plain.find_first_of("-_", from), plain.size());
        out.push_back(lower(plain.substr(from, end - from)));
        from = end + 1;
    }
    return out;
}

} // namespace

const std::vector<Language>& gameLanguages() {
    static const std::vector<Language> all{
        {"en", "English"},       {"fr", "Français"}, {"es", "Español"},
        {"de", "Deutsch"},       {"it", "Italiano"}, {"pt_BR", "Português (Brasil)"},
        {"nl", "Nederlands"},    {"pl", "Polski"},   {"tr", "Türkçe"},
        {"ar", "العربية", true}, {"hi", "हिन्दी"},    {"zh_CN", "简体中文"},
    };
    return all;
}

const Language* findLanguage(const std::string& code) {
    for (const Language& l : gameLanguages()) {
        if (code == l.code) {
            return &l;
        }
    }
    return nullptr;
}

std::string languageFor(const std::vector<std::string>& preferred) {
    for (const std::string& tag : preferred) {
        const auto p = parts(tag);
        const std::string& language = p.front();
        if (language == "zh") {
            // Taiwan and Hong Kong read the traditional characters this catalogue lacks.
            const bool traditional = std::any_of(p.begin() + 1, p.end(), [](const std::string& s) {
                return s == "hant" || s == "tw" || s == "hk" || s == "mo";
            });
            if (!traditional) {
                return "zh_CN";
            }
            continue;
        }
        if (language == "pt") {
            return "pt_BR"; // the one Portuguese the game has
        }
        if (findLanguage(language) != nullptr) {
            return language;
        }
    }
    return "en";
}

std::string savedLanguage(const Folders& folders) {
    const auto text = readWholeFile(folders.documentsDir() + kFile, 4096);
    if (!text) {
        return "";
    }
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("language") || !doc["language"].is_string()) {
        return "";
    }
    const std::string code = doc["language"];
    return findLanguage(code) != nullptr ? code : "";
}

bool saveLanguage(const Folders& folders, const std::string& code) {
    const std::string path = folders.documentsDir() + kFile;
    if (code.empty()) {
        std::remove(path.c_str());
        return savedLanguage(folders).empty();
    }
    return writeFileAtomically(path, nlohmann::json{{"language", code}}.dump() + "\n");
}

std::string currentLanguage(const Folders& folders, const std::vector<std::string>& preferred) {
    const std::string saved = savedLanguage(folders);
    return saved.empty() ? languageFor(preferred) : saved;
}

void speakCurrentLanguage(Context& ctx) {
    ctx.words =
        Catalogue::load(ctx.folders, currentLanguage(ctx.folders, ctx.system.device().languages));
    ctx.images.setLanguage(ctx.words.language());
    ctx.system.speaking(ctx.words.language());
}

} // namespace tgp
