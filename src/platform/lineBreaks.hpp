#pragma once
// Where a line may break: after spaces, and in Chinese and Japanese between the ideographs
// themselves, keeping closing punctuation with the letter before it and opening
// punctuation with the one after.

#include "platform/bidi.hpp"

#include <vector>

namespace tgp {

// The letters before which a line may break, by their place in the text, in order.
std::vector<std::size_t> lineBreaks(const std::vector<CodePoint>& text);

} // namespace tgp
