// The name field's cut on arbitrary typed bytes: never more than nine bytes, always a start
// of what was typed, stable when cut again, and for UTF-8 text the longest start made of
// whole letters: whole characters, and never ending inside a grapheme cluster.

#include "FuzzFiles.hpp"

#include "platform/graphemes.hpp"
#include "players/register.hpp"

#include <algorithm>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The length of the UTF-8 character that starts with this byte; 0 when none does.
std::size_t characterLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The ends of the characters of well-formed-looking UTF-8, or nothing for other bytes.
bool characterEnds(std::string_view text, std::vector<std::size_t>& ends) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(static_cast<unsigned char>(text[at]));
        if (length == 0 || at + length > text.size()) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        at += length;
        ends.push_back(at);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tgp;
    const std::string typed = fuzz::bytes(data, size);
    const std::string name = cutName(typed);
    if (name.size() > maxNameBytes || typed.compare(0, name.size(), name) != 0) {
        fuzz::fail("cut to \"" + name + "\", not a start within the limit");
    }
    if (cutName(name) != name) {
        fuzz::fail("cutting \"" + name + "\" again changes it");
    }
    std::vector<std::size_t> ends;
    if (!characterEnds(typed, ends)) {
        return 0;
    }
    if (!name.empty() && std::find(ends.begin(), ends.end(), name.size()) == ends.end()) {
        fuzz::fail("\"" + typed + "\" cut inside a character");
    }
    // The letters of the cut name are the first letters of what was typed.
    const std::vector<std::size_t> letters = graphemeEnds(typed), kept = graphemeEnds(name);
    if (!std::equal(kept.begin(), kept.end(), letters.begin())) {
        fuzz::fail("\"" + typed + "\" cut inside a letter");
    }
    std::size_t longest = 0;
    for (const std::size_t end : letters) {
        if (end <= maxNameBytes) {
            longest = end;
        }
    }
    if (name.size() != longest) {
        fuzz::fail("\"" + typed + "\" cut to " + std::to_string(name.size()) + " bytes, not " +
                   std::to_string(longest));
    }
    return 0;
}
