// The order in which a line of mixed directions is seen: Hebrew letters stand for every
// right-to-left script here, as they read the same in the source and have no joining forms.

#include "platform/bidi.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tgp {
namespace {

TEST(Bidi, LinesAreSeenInTheirVisualOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Race me", "Race me"},
        {"שלום", "םולש"},
        {"abc שלום def", "abc םולש def"},
        // Numbers keep their own order inside right-to-left text, signs and all.
        {"abc שלום 123 def", "abc 123 םולש def"},
        {"אבג 1-2 דה", "הד 1-2 גבא"},
        {"x-y אבג 3.14 הו", "x-y וה 3.14 גבא"},
        {"אבג: 10%", "10% :גבא"},
        {"מחיר $5 היום", "םויה $5 ריחמ"},
        {"אני בן 7.", ".7 ןב ינא"},
        // Brackets are mirrored where they read right to left, and pair up.
        {"שלום (עולם)", "(םלוע) םולש"},
        {"אבג (abc) דהו", "והד (abc) גבא"},
        {"אבג [abc] 5", "5 [abc] גבא"},
        {"abc (אבג) def", "abc (גבא) def"},
        {"a (b) ג", "a (b) ג"},
        {"א{ב[ג]}", "{[ג]ב}א"},
        {"1) אבג", "גבא (1"},
        // Neutrals between runs: the run's way when both sides agree, else the line's.
        {"א \"ב\" ג", "ג \"ב\" א"},
        {"abc! ", "abc! "},
        {"אבג!  ", "  !גבא"},
        {"7 × 8 = 56", "7 × 8 = 56"},
    };
    for (const auto& [logical, visual] : cases) {
        SCOPED_TRACE(logical);
        EXPECT_EQ(visualOrder(logical), visual);
    }
}

TEST(Bidi, ArabicNumbersAndLettersTakeTheirLevels) {
    // European digits after an Arabic letter count as Arabic numbers; marks go with their
    // letter; a name with a Latin part keeps it left to right inside.
    const std::vector<std::pair<std::string, std::vector<int>>> cases = {
        {"مرحبا 12.5 كيلو", {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1, 1, 1}},
        {"ج(ب)a", {1, 1, 1, 1, 2}},
        {"٣ × ٤", {2, 1, 1, 1, 2}},
        {"سَلمى Sam", {1, 1, 1, 1, 1, 1, 2, 2, 2}},
        {"Ali سَلمى", {0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {"a\u200Bب", {0, 0, 1}},
    };
    for (const auto& [logical, levels] : cases) {
        SCOPED_TRACE(logical);
        EXPECT_EQ(bidiLevels(decodeUtf8(logical)), levels);
    }
}

std::vector<std::string> fields(const std::string& line, char separator) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, separator);) {
        out.push_back(field);
    }
    return out;
}

// Every case of the Unicode Consortium's own test file that the algorithm here is for:
// lines with no explicit embeddings, whose direction is given or comes from their text.
TEST(Bidi, AgreesWithTheUnicodeTestCases) {
    const std::filesystem::path file = "/usr/share/unicode/BidiCharacterTest.txt";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file << " (Debian's unicode-data)";
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
        const auto f = fields(line, ';');
        if (line.empty() || line[0] == '#' || f.size() < 5) {
            continue;
        }
        std::vector<CodePoint> points;
        bool explicitFormats = false;
        for (const std::string& hex : fields(f[0], ' ')) {
            const auto c = static_cast<char32_t>(std::stoul(hex, nullptr, 16));
            explicitFormats =
                explicitFormats || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
            points.push_back({c, 0, 0});
        }
        if (explicitFormats) {
            continue;
        }
        const int given = std::stoi(f[1]);
        const std::vector<int> levels = bidiLevels(points, given == 2 ? levelFromText : given);
        const auto expected = fields(f[3], ' ');
        ASSERT_EQ(expected.size(), levels.size()) << line;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (expected[i] != "x") {
                ASSERT_EQ(std::to_string(levels[i]), expected[i]) << line;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

} // namespace
} // namespace tgp
