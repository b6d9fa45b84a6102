#pragma once
// Unicode for the texts the game draws: reading UTF-8, which way a letter runs, which marks
// cling to the letter before them, the script a run is shaped as, and the order in which a
// line of mixed directions is laid out.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace tgp {

struct CodePoint {
    char32_t value = 0;
    std::size_t from = 0, to = 0; // its bytes in the text
};

// Malformed bytes come out one at a time as U+FFFD, so nothing is lost or read twice.
inline std::vector<CodePoint> decodeUtf8(const std::string& text) {
    std::vector<CodePoint> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        char32_t value = extra == 0   ? lead
                         : extra == 1 ? lead & 0x1F
                         : extra == 2 ? lead & 0x0F
                                      : lead & 0x07;
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back({0xFFFD, i, i + 1});
            ++i;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(extra) + 1;
        out.push_back({value, i, i + length});
        i += length;
    }
    return out;
}

enum class Direction { LeftToRight, RightToLeft, Neutral };

inline Direction directionOf(char32_t c) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF)) {
        return Direction::RightToLeft;
    }
    const bool asciiLetterOrDigit =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (asciiLetterOrDigit || (c >= 0x00C0 && c != 0x00D7 && c != 0x00F7 && c < 0x2000) ||
        (c >= 0x2E80 && c < 0xFB1D)) {
        return Direction::LeftToRight;
    }
    return Direction::Neutral; // spaces, punctuation, symbols and emoji
}

// Combining marks, joiners and variation selectors belong with the letter before them:
// drawn by its face, in its run.
inline bool clingsToPrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) ||
           (c >= 0x0591 && c <= 0x05C7) || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) ||
           (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) ||
           (c >= 0x0951 && c <= 0x0957) || (c >= 0x0962 && c <= 0x0963) || c == 0x200C ||
           c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

// The ISO 15924 tag a run of this letter is shaped as.
inline const char* scriptOf(char32_t c) {
    if (c >= 0x0370 && c <= 0x03FF) {
        return "Grek";
    }
    if (c >= 0x0400 && c <= 0x052F) {
        return "Cyrl";
    }
    if (c >= 0x0590 && c <= 0x05FF) {
        return "Hebr";
    }
    if ((c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF)) {
        return "Arab";
    }
    if (c >= 0x0900 && c <= 0x097F) {
        return "Deva";
    }
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0xAC00 && c <= 0xD7AF)) {
        return "Hang";
    }
    if (c >= 0x3040 && c <= 0x30FF) {
        return "Kana";
    }
    if (c >= 0x2E80 && c <= 0x9FFF) {
        return "Hani";
    }
    return "Latn";
}

// The direction of a text's first letter that has one: the way the whole line reads.
inline Direction baseDirection(const std::vector<CodePoint>& text) {
    for (const CodePoint& c : text) {
        if (const Direction d = directionOf(c.value); d != Direction::Neutral) {
            return d;
        }
    }
    return Direction::LeftToRight;
}

inline bool readsRightToLeft(const std::string& text) {
    return baseDirection(decodeUtf8(text)) == Direction::RightToLeft;
}

// The embedding level of each letter of one line (the bidirectional algorithm, UAX #9,
// without explicit embeddings and isolates, which typed and translated texts do not use):
// even reads left to right, odd right to left. The line's own level is 1 when its first
// strong letter reads right to left, unless it is given.
inline constexpr int levelFromText = -1;
std::vector<int> bidiLevels(const std::vector<CodePoint>& line, int lineLevel = levelFromText);

// A stretch of letters at one level, in the order it is drawn from the left.
struct BidiRun {
    std::size_t from = 0, to = 0; // letters of the line
    int level = 0;
};
std::vector<BidiRun> visualRuns(const std::vector<int>& levels);

// From reading order to drawing order: every stretch at a level or above turns round, from
// the highest level down to the lowest odd one.
template <typename Run, typename LevelOf>
void reorderRuns(std::vector<Run>& runs, LevelOf levelOf) {
    int highest = 0, lowestOdd = 1 << 10;
    for (const Run& run : runs) {
        highest = std::max(highest, levelOf(run));
        if (levelOf(run) % 2 == 1) {
            lowestOdd = std::min(lowestOdd, levelOf(run));
        }
    }
    for (int level = highest; level >= lowestOdd; --level) {
        for (auto it = runs.begin(); it != runs.end();) {
            if (levelOf(*it) < level) {
                ++it;
                continue;
            }
            const auto end =
                std::find_if(it, runs.end(), [&](const Run& r) { return levelOf(r) < level; });
            std::reverse(it, end);
            it = end;
        }
    }
}

// The line as it is seen from the left, letter by letter, with brackets and other paired
// signs mirrored where they read right to left.
std::string visualOrder(const std::string& line);

} // namespace tgp
