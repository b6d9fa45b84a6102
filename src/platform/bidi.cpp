#include "platform/bidi.hpp"

#include "platform/unicodeTables.hpp"

namespace tgp {

namespace {

using B = BidiClass;

// Embeddings and overrides are taken out of the reckoning, as the algorithm's rule X9 does.
bool leftOut(B b) {
    return b == B::BN || b == B::LRE || b == B::LRO || b == B::RLE || b == B::RLO || b == B::PDF;
}

bool neutral(B b) {
    return b == B::ON || b == B::WS || b == B::S || b == B::B || b == B::LRI || b == B::RLI ||
           b == B::FSI || b == B::PDI;
}

// Numbers count as right-to-left letters to the neutrals and brackets beside them.
B strongOf(B b) {
    return b == B::L ? B::L : (b == B::R || b == B::EN || b == B::AN) ? B::R : B::ON;
}

// Two pairs of angle brackets that are the same letter written twice.
char32_t canonicalBracket(char32_t c) {
    return c == 0x2329 ? 0x3008 : c == 0x232A ? 0x3009 : c;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Paired brackets take the direction of what they enclose, or of what comes before them
// when that agrees (rule N0).
void resolveBrackets(const std::vector<CodePoint>& line, const std::vector<std::size_t>& seq,
                     const std::vector<B>& original, std::vector<B>& types, B embedding, B sos) {
    struct Open {
        char32_t closer;
        std::size_t at;
    };
    std::vector<Open> stack;
    std::vector<std::pair<std::size_t, std::size_t>> pairs; // positions in seq
    for (std::size_t k = 0; k < seq.size(); ++k) {
        if (types[seq[k]] != B::ON) {
            continue;
        }
        char32_t partner = 0;
        const BracketKind kind = bracketKind(line[seq[k]].value, partner);
        if (kind == BracketKind::Opens) {
            if (stack.size() == 63) {
                break; // too deep to be text: pairs found so far stand
            }
            stack.push_back({canonicalBracket(partner), k});
        } else if (kind == BracketKind::Closes) {
            const char32_t closer = canonicalBracket(line[seq[k]].value);
            for (std::size_t s = stack.size(); s-- > 0;) {
                if (stack[s].closer == closer) {
                    pairs.emplace_back(stack[s].at, k);
                    stack.resize(s);
                    break;
                }
            }
        }
    }
    std::sort(pairs.begin(), pairs.end());
    const B opposite = embedding == B::L ? B::R : B::L;
    for (const auto& [open, close] : pairs) {
        bool same = false, other = false;
        for (std::size_t k = open + 1; k < close; ++k) {
            const B strong = strongOf(types[seq[k]]);
            same = same || strong == embedding;
            other = other || strong == opposite;
        }
        B chosen = B::ON;
        if (same) {
            chosen = embedding;
        } else if (other) {
            B before = sos;
            for (std::size_t k = open; k-- > 0;) {
                if (const B strong = strongOf(types[seq[k]]); strong != B::ON) {
                    before = strong;
                    break;
                }
            }
            chosen = before == opposite ? opposite : embedding;
        }
        if (chosen == B::ON) {
            continue;
        }
        for (const std::size_t at : {open, close}) {
            types[seq[at]] = chosen;
            for (std::size_t k = at + 1; k < seq.size() && original[seq[k]] == B::NSM; ++k) {
                types[seq[k]] = chosen;
            }
        }
    }
}

} // namespace

std::vector<int> bidiLevels(const std::vector<CodePoint>& line, int lineLevel) {
    const std::size_t n = line.size();
    std::vector<B> original(n);
    std::vector<std::size_t> seq; // the letters that take part, in order
    for (std::size_t i = 0; i < n; ++i) {
        original[i] = bidiClass(line[i].value);
        if (!leftOut(original[i])) {
            seq.push_back(i);
        }
    }
    int paragraph = lineLevel == levelFromText ? 0 : lineLevel;
    for (std::size_t k = 0; k < seq.size() && lineLevel == levelFromText; ++k) {
        if (const std::size_t i = seq[k];
            original[i] == B::L || original[i] == B::R || original[i] == B::AL) {
            paragraph = original[i] == B::L ? 0 : 1;
            break;
        }
    }
    const B embedding = paragraph == 1 ? B::R : B::L;
    const B sos = embedding, eos = embedding;
    std::vector<B> types = original;

    // Weak types: marks, numbers and their separators (rules W1 to W7).
    B previous = sos, lastStrong = sos;
    for (const std::size_t i : seq) {
        if (types[i] == B::NSM) {
            types[i] = previous;
        }
        previous = types[i];
        if (types[i] == B::L || types[i] == B::R || types[i] == B::AL) {
            lastStrong = types[i];
        } else if (types[i] == B::EN && lastStrong == B::AL) {
            types[i] = B::AN;
        }
        if (types[i] == B::AL) {
            types[i] = B::R;
        }
    }
    for (std::size_t k = 1; k + 1 < seq.size(); ++k) {
        const B before = types[seq[k - 1]], after = types[seq[k + 1]];
        B& t = types[seq[k]];
        if ((t == B::ES || t == B::CS) && before == B::EN && after == B::EN) {
            t = B::EN;
        } else if (t == B::CS && before == B::AN && after == B::AN) {
            t = B::AN;
        }
    }
    for (std::size_t k = 0; k < seq.size();) {
        if (types[seq[k]] != B::ET) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < seq.size() && types[seq[end]] == B::ET) {
            ++end;
        }
        const bool byNumber =
            (k > 0 && types[seq[k - 1]] == B::EN) || (end < seq.size() && types[seq[end]] == B::EN);
        for (; k < end; ++k) {
            types[seq[k]] = byNumber ? B::EN : B::ON;
        }
    }
    lastStrong = sos;
    for (const std::size_t i : seq) {
        B& t = types[i];
        if (t == B::ES || t == B::CS) {
            t = B::ON;
        }
        if (t == B::L || t == B::R) {
            lastStrong = t;
        } else if (t == B::EN && lastStrong == B::L) {
            t = B::L;
        }
    }

    resolveBrackets(line, seq, original, types, embedding, sos);

    // Neutrals between letters of one direction read their way, others the line's (N1, N2).
    for (std::size_t k = 0; k < seq.size();) {
        if (!neutral(types[seq[k]])) {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < seq.size() && neutral(types[seq[end]])) {
            ++end;
        }
        const B before = k > 0 ? strongOf(types[seq[k - 1]]) : sos;
        const B after = end < seq.size() ? strongOf(types[seq[end]]) : eos;
        for (; k < end; ++k) {
            types[seq[k]] = before == after ? before : embedding;
        }
    }

    std::vector<int> levels(n, paragraph);
    for (const std::size_t i : seq) {
        const B t = types[i];
        if (paragraph == 0) {
            levels[i] = t == B::R ? 1 : (t == B::AN || t == B::EN) ? 2 : 0;
        } else {
            levels[i] = (t == B::L || t == B::EN || t == B::AN) ? 2 : 1;
        }
    }
    // Letters left out go with the one before them; separators and the spaces that end the
    // line, or come before a separator, are at the line's own level (rule L1).
    for (std::size_t i = 0; i < n; ++i) {
        if (leftOut(original[i])) {
            levels[i] = i > 0 ? levels[i - 1] : paragraph;
        }
    }
    bool trailing = true;
    for (std::size_t i = n; i-- > 0;) {
        const B t = original[i];
        if (t == B::S || t == B::B) {
            levels[i] = paragraph;
            trailing = true;
        } else if (trailing && (t == B::WS || leftOut(t) || t == B::LRI || t == B::RLI ||
                                t == B::FSI || t == B::PDI)) {
            levels[i] = paragraph;
        } else {
            trailing = false;
        }
    }
    return levels;
}

std::vector<BidiRun> visualRuns(const std::vector<int>& levels) {
    std::vector<BidiRun> runs;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!runs.empty() && runs.back().level == levels[i]) {
            runs.back().to = i + 1;
        } else {
            runs.push_back({i, i + 1, levels[i]});
        }
    }
    reorderRuns(runs, [](const BidiRun& r) { return r.level; });
    return runs;
}

std::string visualOrder(const std::string& line) {
    const std::vector<CodePoint> points = decodeUtf8(line);
    std::string out;
    for (const BidiRun& run : visualRuns(bidiLevels(points))) {
        for (std::size_t k = run.from; k < run.to; ++k) {
            if (run.level % 2 == 1) {
                appendUtf8(out, mirrored(points[run.to - 1 - (k - run.from)].value));
            } else {
                appendUtf8(out, points[k].value);
            }
        }
    }
    return out;
}

} // namespace tgp
