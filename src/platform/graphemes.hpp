#pragma once
// Where a text's letters end as a reader sees them: a consonant with its vowel signs and
// the consonants a virama joins to it, a letter with its marks, an emoji sequence, a flag.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tgp {

// The byte offsets at which the text's grapheme clusters end, in order; the last is the
// text's size. Malformed bytes end a cluster of their own each.
std::vector<std::size_t> graphemeEnds(std::string_view text);

} // namespace tgp
