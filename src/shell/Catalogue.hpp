#pragma once
// The game's words in the player's language: a compiled gettext catalogue (.mo) keyed by
// the English text. English needs no file: a message missing from a catalogue is shown
// as written.

#include "platform/words.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tgp {

class Folders;

class Catalogue {
  public:
    Catalogue() = default; // English
    // A .mo file's bytes; nothing (English) when they are not one.
    static Catalogue fromMo(std::string_view bytes, std::string language);
    // locale/<language>.mo in the package; English with a warning when it is missing.
    static Catalogue load(const Folders& folders, const std::string& language);

    const std::string& language() const { return language_; }
    std::string tr(std::string_view english) const;
    // The form for n by the catalogue's plural rule; English's one and many otherwise.
    std::string trn(std::string_view one, std::string_view many, long n) const;
    std::size_t size() const { return messages_.size(); }
    // The English a shown text was translated from; the text itself when it is none.
    std::string englishOf(const std::string& shown) const;

  private:
    struct Rule;
    std::string language_ = "en";
    std::map<std::string, std::vector<std::string>, std::less<>> messages_;
    std::map<std::string, std::string, std::less<>> english_;
    std::shared_ptr<const Rule> plural_;
};

// "{name}" in a message stands for a value the game fills in, so a translation may move
// it; an unknown name is left as written.
std::string fill(std::string_view message,
                 std::initializer_list<std::pair<std::string_view, std::string>> values);

// The plural rule's choice for n (exposed for the tests); -1 when the rule does not parse.
int pluralIndex(std::string_view rule, long n);

} // namespace tgp
