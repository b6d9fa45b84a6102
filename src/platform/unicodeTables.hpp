#pragma once
// The few Unicode properties the text code asks of a letter, from the Unicode Character
// Database (scripts/unicode-tables.py writes the tables).

namespace tgp {

// Where a grapheme cluster may end (UAX #29), with the consonants a virama joins.
enum class GraphemeClass {
    Other,
    CR,
    LF,
    Control,
    Extend,
    ZWJ,
    RegionalIndicator,
    Prepend,
    SpacingMark,
    L,
    V,
    T,
    LV,
    LVT,
    Pictographic,
    Consonant
};
GraphemeClass graphemeClass(char32_t c);

// The bidirectional class (UAX #9).
enum class BidiClass {
    L,
    R,
    AL,
    EN,
    ES,
    ET,
    AN,
    CS,
    NSM,
    BN,
    B,
    S,
    WS,
    ON,
    LRE,
    LRO,
    RLE,
    RLO,
    PDF,
    LRI,
    RLI,
    FSI,
    PDI
};
BidiClass bidiClass(char32_t c);
// The letter drawn in its place in right-to-left text: ")" for "(".
char32_t mirrored(char32_t c);
enum class BracketKind { None, Opens, Closes };
// Whether the letter is a paired bracket, and its partner.
BracketKind bracketKind(char32_t c, char32_t& pair);

// What line breaking between letters with no space needs to know (UAX #14, in short).
enum class LineClass { Other, Ideographic, Closing, Opening, Space };
LineClass lineClass(char32_t c);

} // namespace tgp
