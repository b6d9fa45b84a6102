#include "shell/Catalogue.hpp"

#include "platform/Folders.hpp"
#include "platform/warn.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

namespace tgp {

struct Catalogue::Rule {
    std::string expression;
};

namespace {

// The C expression of a catalogue's "plural=" header, evaluated for one n. Read afresh at
// each call: plurals are a handful per screen.
class PluralExpression {
  public:
    PluralExpression(std::string_view text, long n) : text_(text), n_(n) {}

    std::optional<long> value() {
        const long v = conditional();
        skipSpace();
        if (failed_ || at_ != text_.size()) {
            return std::nullopt;
        }
        return v;
    }

  private:
    void skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }
    bool take(std::string_view token) {
        skipSpace();
        if (text_.substr(at_, token.size()) == token) {
            // "<" must not take the first half of "<=", nor "!" of "!=".
            const bool longer = token.size() == 1 && at_ + 1 < text_.size() &&
                                text_[at_ + 1] == '=' &&
                                (token == "<" || token == ">" || token == "!" || token == "=");
            if (!longer) {
                at_ += token.size();
                return true;
            }
        }
        return false;
    }
    long conditional() {
        const long test = logicalOr();
        if (take("?")) {
            const long yes = conditional();
            if (!take(":")) {
                failed_ = true;
                return 0;
            }
            const long no = conditional();
            return test != 0 ? yes : no;
        }
        return test;
    }
    long logicalOr() {
        long v = logicalAnd();
        while (take("||")) {
            const long r = logicalAnd();
            v = (v != 0 || r != 0) ? 1 : 0;
        }
        return v;
    }
    long logicalAnd() {
        long v = equality();
        while (take("&&")) {
            const long r = equality();
            v = (v != 0 && r != 0) ? 1 : 0;
        }
        return v;
    }
    long equality() {
        long v = relation();
        for (;;) {
            if (take("==")) {
                v = v == relation() ? 1 : 0;
            } else if (take("!=")) {
                v = v != relation() ? 1 : 0;
            } else {
                return v;
            }
        }
    }
    long relation() {
        long v = sum();
        for (;;) {
            if (take("<=")) {
                v = v <= sum() ? 1 : 0;
            } else if (take(">=")) {
                v = v >= sum() ? 1 : 0;
            } else if (take("<")) {
                v = v < sum() ? 1 : 0;
            } else if (take(">")) {
                v = v > sum() ? 1 : 0;
            } else {
                return v;
            }
        }
    }
    long sum() {
        long v = product();
        for (;;) {
            if (take("+")) {
                v += product();
            } else if (take("-")) {
                v -= product();
            } else {
                return v;
            }
        }
    }
    long product() {
        long v = unary();
        for (;;) {
            const bool times = take("*");
            const bool divide = !times && take("/");
            const bool modulo = !times && !divide && take("%");
            if (!times && !divide && !modulo) {
                return v;
            }
            const long r = unary();
            if (times) {
                v *= r;
            } else if (r == 0) {
                failed_ = true;
                return 0;
            } else {
                v = divide ? v / r : v % r;
            }
        }
    }
    long unary() {
        if (take("!")) {
            return unary() == 0 ? 1 : 0;
        }
        skipSpace();
        if (take("(")) {
            const long v = conditional();
            if (!take(")")) {
                failed_ = true;
            }
            return v;
        }
        if (take("n")) {
            return n_;
        }
        if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            long v = 0;
            while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
                v = v * 10 + (text_[at_++] - '0');
            }
            return v;
        }
        failed_ = true;
        return 0;
    }

    std::string_view text_;
    long n_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

std::uint32_t word(std::string_view bytes, std::size_t at, bool swap) {
    if (at + 4 > bytes.size()) {
        return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        v |= static_cast<std::uint32_t>(b) << (swap ? 8 * (3 - i) : 8 * i);
    }
    return v;
}

// EXPR of the header's "Plural-Forms: nplurals=N; plural=EXPR;" line.
std::optional<std::string> pluralRule(const std::string& header) {
    const auto line = header.find("Plural-Forms:");
    if (line == std::string::npos) {
        return std::nullopt;
    }
    const auto end = header.find('\n', line);
    const std::string text = header.substr(line, end - line);
    const auto count = text.find("nplurals=");
    const auto rule = text.find("plural=", count == std::string::npos ? 0 : count + 9);
    if (count == std::string::npos || rule == std::string::npos) {
        return std::nullopt;
    }
    std::string expression = text.substr(rule + 7);
    if (const auto semicolon = expression.rfind(';'); semicolon != std::string::npos) {
        expression.resize(semicolon);
    }
    return expression;
}

} // namespace

int pluralIndex(std::string_view rule, long n) {
    const auto v = PluralExpression(rule, n).value();
    return v ? static_cast<int>(*v) : -1;
}

Catalogue Catalogue::fromMo(std::string_view bytes, std::string language) {
    Catalogue out;
    const std::uint32_t magic = word(bytes, 0, false);
    const bool swap = magic == 0xde120495u;
    if (magic != 0x950412deu && !swap) {
        return out;
    }
    out.language_ = std::move(language);
    const std::uint32_t count = word(bytes, 8, swap);
    const std::uint32_t originals = word(bytes, 12, swap);
    const std::uint32_t translations = word(bytes, 16, swap);
    const auto string = [&](std::uint32_t table, std::uint32_t i) -> std::optional<std::string> {
        const std::size_t entry = table + 8ull * i;
        const std::size_t length = word(bytes, entry, swap), at = word(bytes, entry + 4, swap);
        if (entry + 8 > bytes.size() || at > bytes.size() || length > bytes.size() - at) {
            return std::nullopt;
        }
        return std::string(bytes.substr(at, length));
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        auto english = string(originals, i);
        auto shown = string(translations, i);
        if (!english || !shown) {
            warn("the " + out.language_ + " catalogue is cut short");
            break;
        }
        // A message with a context is a picture's words, drawn at build time; the game
        // asks for none, and their translations must not answer englishOf.
        if (english->find('\x04') != std::string::npos) {
            continue;
        }
        // Plural forms are kept apart by NULs; the key is the singular.
        english->resize(std::min(english->size(), english->find('\0')));
        std::vector<std::string> forms;
        for (std::size_t from = 0; from <= shown->size();) {
            const std::size_t end = std::min(shown->find('\0', from), shown->size());
            forms.push_back(shown->substr(from, end - from));
            from = end + 1;
        }
        if (english->empty()) {
            if (auto rule = pluralRule(forms.front())) {
                out.plural_ = std::make_shared<Rule>(Rule{std::move(*rule)});
            }
            continue;
        }
        for (const std::string& form : forms) {
            out.english_.emplace(form, *english);
        }
        out.messages_[*english] = std::move(forms);
    }
    return out;
}

Catalogue Catalogue::load(const Folders& folders, const std::string& language) {
    if (language == "en") {
        return {};
    }
    std::ifstream in(folders.packageDir() + "/locale/" + language + ".mo", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Catalogue out = fromMo(bytes, language);
    if (out.language_ != language) {
        warn("no catalogue for " + language + "; the game speaks English");
    }
    return out;
}

std::string Catalogue::tr(std::string_view english) const {
    const auto it = messages_.find(english);
    return it == messages_.end() || it->second.front().empty() ? std::string(english)
                                                               : it->second.front();
}

std::string Catalogue::englishOf(const std::string& shown) const {
    const auto it = english_.find(shown);
    return it == english_.end() ? shown : it->second;
}

std::string Catalogue::trn(std::string_view one, std::string_view many, long n) const {
    const auto it = messages_.find(one);
    if (it != messages_.end() && plural_) {
        const int form = pluralIndex(plural_->expression, n);
        if (form >= 0 && static_cast<std::size_t>(form) < it->second.size() &&
            !it->second[static_cast<std::size_t>(form)].empty()) {
            return it->second[static_cast<std::size_t>(form)];
        }
    }
    return std::string(n == 1 ? one : many);
}

std::string fill(std::string_view message,
                 std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string out;
    for (std::size_t i = 0; i < message.size();) {
        bool filled = false;
        if (message[i] == '{') {
            const std::size_t close = message.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = message.substr(i + 1, close - i - 1);
                for (const auto& [key, value] : values) {
                    if (key == name) {
                        out += value;
                        i = close + 1;
                        filled = true;
                        break;
                    }
                }
            }
        }
        if (!filled) {
            out += message[i++];
        }
    }
    return out;
}

} // namespace tgp
