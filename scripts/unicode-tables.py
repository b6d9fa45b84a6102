#!/usr/bin/env python3
"""Writes src/platform/unicodeTables.cpp from the Unicode Character Database that Debian's
unicode-data package installs in /usr/share/unicode: the letters' grapheme, bidi and
line-break classes the text code needs, as sorted ranges. Run it again on a newer
database; the game reads nothing of it at run time."""
import re
import sys
from pathlib import Path

UCD = Path(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode")
OUT = Path(__file__).resolve().parent.parent / "src/platform/unicodeTables.cpp"


def ranges(path, wanted=None):
    """(first, last, value) for each line of a UCD property file."""
    out = []
    for line in (UCD / path).read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = [f.strip() for f in line.split(";")]
        span, value = fields[0], fields[1]
        if wanted is not None and value not in wanted:
            continue
        first, _, last = span.partition("..")
        out.append((int(first, 16), int(last or first, 16), value))
    return out


def merged(items):
    items = sorted(items)
    out = []
    for first, last, value in items:
        if out and out[-1][2] == value and out[-1][1] + 1 == first:
            out[-1] = (out[-1][0], last, value)
        else:
            out.append((first, last, value))
    return out


def table(name, enum, items):
    rows = ", ".join(f"{{0x{a:X}, 0x{b:X}, {enum}::{v}}}" for a, b, v in merged(items))
    return (f"constexpr std::array<Span<{enum}>, {len(merged(items))}> {name}{{{{{rows}}}}};\n")


grapheme = ranges("auxiliary/GraphemeBreakProperty.txt")
grapheme += [(a, b, "Pictographic") for a, b, _ in
             ranges("emoji/emoji-data.txt", {"Extended_Pictographic"})
             if not any(a >= c and b <= d for c, d, _ in grapheme)]
# Consonants that a virama joins into one cluster, in the scripts that write conjuncts so.
conjunct_scripts = {"Devanagari", "Bengali", "Gujarati", "Oriya", "Telugu", "Malayalam"}
scripts = ranges("Scripts.txt", conjunct_scripts)
consonants = [(a, b, "Consonant") for a, b, _ in
              ranges("IndicSyllabicCategory.txt", {"Consonant"})
              if any(a >= c and b <= d for c, d, _ in scripts)]
grapheme = [g for g in grapheme if not any(g[0] <= b and a <= g[1] for a, b, _ in consonants)]
grapheme += consonants
grapheme = [(a, b, v.replace("Regional_Indicator", "RegionalIndicator")) for a, b, v in grapheme]

bidi = [(a, b, v) for a, b, v in ranges("extracted/DerivedBidiClass.txt") if v != "L"]

mirror = ranges("BidiMirroring.txt")
brackets = ranges("BidiBrackets.txt")

# Only what the breaking of ideographic text asks: where a line may break between letters
# with no space, and the punctuation that must stay with its neighbour.
line_classes = {"ID": "Ideographic", "H2": "Ideographic", "H3": "Ideographic",
                "JL": "Ideographic", "JV": "Ideographic", "JT": "Ideographic",
                "CJ": "Closing", "NS": "Closing", "CL": "Closing", "CP": "Closing",
                "EX": "Closing", "IS": "Closing", "OP": "Opening", "SP": "Space",
                "BA": "Space"}
line = [(a, b, line_classes[v]) for a, b, v in ranges("LineBreak.txt", set(line_classes))]
line = [(a, b, v) for a, b, v in line if not (v == "Space" and a != 0x20 and a != 0x3000)]

text = f"""// Written by scripts/unicode-tables.py from the Unicode Character Database; do not edit.
#include "platform/unicodeTables.hpp"

#include <algorithm>
#include <array>

namespace tgp {{

namespace {{

template <typename Value> struct Span {{
    char32_t first, last;
    Value value;
}};

{table("graphemeSpans", "GraphemeClass", grapheme)}
{table("bidiSpans", "BidiClass", bidi)}
{table("lineSpans", "LineClass", line)}
constexpr std::array<std::array<char32_t, 2>, {len(mirror)}> mirrorPairs{{{{{", ".join(f"{{0x{a:X}, 0x{int(v, 16):X}}}" for a, _, v in mirror)}}}}};

struct Bracket {{
    char32_t letter, pair;
    bool opens;
}};
constexpr std::array<Bracket, {len(brackets)}> bracketPairs{{{{{", ".join("{0x%X, 0x%X, %s}" % (a, int(v, 16), "true" if ranges_o else "false") for a, v, ranges_o in [(a, v, o) for (a, _, v), o in zip(brackets, [l.split(";")[2].split("#")[0].strip() == "o" for l in (UCD / "BidiBrackets.txt").read_text().splitlines() if l.strip() and not l.startswith("#")])])}}}}};

template <typename Value, std::size_t N>
Value find(const std::array<Span<Value>, N>& spans, char32_t c, Value otherwise) {{
    const auto it = std::upper_bound(spans.begin(), spans.end(), c,
                                     [](char32_t v, const Span<Value>& s) {{ return v < s.first; }});
    return it != spans.begin() && c <= std::prev(it)->last ? std::prev(it)->value : otherwise;
}}

}} // namespace

GraphemeClass graphemeClass(char32_t c) {{
    return find(graphemeSpans, c, GraphemeClass::Other);
}}

BidiClass bidiClass(char32_t c) {{
    return find(bidiSpans, c, BidiClass::L);
}}

LineClass lineClass(char32_t c) {{
    return find(lineSpans, c, LineClass::Other);
}}

char32_t mirrored(char32_t c) {{
    const auto it = std::lower_bound(mirrorPairs.begin(), mirrorPairs.end(), c,
                                     [](const auto& p, char32_t v) {{ return p[0] < v; }});
    return it != mirrorPairs.end() && (*it)[0] == c ? (*it)[1] : c;
}}

BracketKind bracketKind(char32_t c, char32_t& pair) {{
    const auto it = std::lower_bound(bracketPairs.begin(), bracketPairs.end(), c,
                                     [](const Bracket& b, char32_t v) {{ return b.letter < v; }});
    if (it == bracketPairs.end() || it->letter != c) {{
        return BracketKind::None;
    }}
    pair = it->pair;
    return it->opens ? BracketKind::Opens : BracketKind::Closes;
}}

}} // namespace tgp
"""
OUT.write_text(text, encoding="utf-8")
used = sorted({v for _, _, v in grapheme}), sorted({v for _, _, v in bidi})
print(OUT, *used, sep="\n")
