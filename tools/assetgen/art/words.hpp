#pragma once
// The pictures' words in each language: the messages of po/<code>.po in the context
// "picture", keyed by their English text, and the faces and direction its script needs.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace artgen {

namespace fs = std::filesystem;

struct Language {
    std::string code = "en";                    // "en", "fr", "pt_BR"
    std::map<std::string, std::string> words{}; // English -> this language
    std::string faces{};                        // tried after League Spartan for its letters
    bool rightToLeft = false;
    bool isEnglish() const { return code == "en"; }
    // The translation; the English where the catalogue has none (check-po reports that).
    const std::string& word(const std::string& english) const;
};

// English first (no file: every text as written), then every po/<code>.po in code order.
std::vector<Language> readLanguages(const fs::path& poDir);

// The "picture" messages of one .po file's text.
std::map<std::string, std::string> pictureWords(const std::string& po, const std::string& shownAs);

} // namespace artgen
