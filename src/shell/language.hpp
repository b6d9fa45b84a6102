#pragma once
// Which language the game speaks: the one a parent chose in the parents' corner, kept in
// language.json in the data folder, else the device's first that the game has, else
// English.

#include <string>
#include <vector>

namespace tgp {

class Folders;
struct Context;

struct Language {
    const char* code; // the catalogue's file name: "fr", "pt_BR"
    const char* name; // as its speakers write it, so a parent finds their own
    bool rightToLeft = false;
};

// English first, then the others in the order the parents' corner offers them.
const std::vector<Language>& gameLanguages();
const Language* findLanguage(const std::string& code);

// The first of the device's languages ("fr_CA", "pt-BR", "zh-Hans-CN") the game speaks;
// "en" when none.
std::string languageFor(const std::vector<std::string>& preferred);

// The parents' choice; empty when they left it to the device (or the file is unreadable).
std::string savedLanguage(const Folders& folders);
// An empty code goes back to the device's language. False when it could not be written.
bool saveLanguage(const Folders& folders, const std::string& code);

std::string currentLanguage(const Folders& folders, const std::vector<std::string>& preferred);

// The game speaks the current language from now on: its catalogue and its pictures.
void speakCurrentLanguage(Context& ctx);

} // namespace tgp
