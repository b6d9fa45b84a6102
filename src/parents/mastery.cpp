#include "parents/mastery.hpp"

#include "platform/words.hpp"
#include <algorithm>
#include <ctime>
#include <iterator>
#include <tuple>

namespace tgp {

namespace {

// One fact's tries so far, gathered in one pass over the rows: the latest few in a ring.
struct Tally {
    int tries = 0;
    int firstTap = 0;
    std::array<bool, mastery::recentTries> recentFirstTap{};
    std::array<bool, mastery::recentTries> recentQuick{};
    std::vector<std::int64_t> rightMs;

    void add(const AnswerTry& t) {
        const std::size_t slot = static_cast<std::size_t>(tries % mastery::recentTries);
        recentFirstTap[slot] = t.firstTap;
        recentQuick[slot] = t.firstTap && t.ms < mastery::quickMs;
        ++tries;
        firstTap += t.firstTap ? 1 : 0;
        if (!t.skipped) {
            rightMs.push_back(t.ms);
        }
    }

    Mastery mastery() const {
        if (tries == 0) {
            return Mastery::NotSeen;
        }
        // The ring holds only the tries made, so slots never filled count as nothing.
        const int quick =
            static_cast<int>(std::count(recentQuick.begin(), recentQuick.end(), true));
        const int right =
            static_cast<int>(std::count(recentFirstTap.begin(), recentFirstTap.end(), true));
        if (quick >= mastery::rightNeeded) {
            return Mastery::Known;
        }
        if (right >= mastery::rightNeeded) {
            return Mastery::Slow;
        }
        // One race's right answer says little yet; a wrong one already says what to practise.
        return firstTap == tries && tries < mastery::rightNeeded ? Mastery::TooSoon
                                                                 : Mastery::Learning;
    }
};

std::int64_t median(std::vector<std::int64_t>& values) {
    if (values.empty()) {
        return 0;
    }
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    if (values.size() % 2) {
        return *mid;
    }
    return (*std::max_element(values.begin(), mid) + *mid) / 2;
}

bool onGrid(std::int64_t factor) {
    return factor >= 1 && factor <= factsPerSide;
}

std::vector<AnswerTry> triesOf(const std::vector<AnswerRow>& rows) {
    std::vector<AnswerTry> tries;
    tries.reserve(rows.size());
    std::transform(rows.begin(), rows.end(), std::back_inserter(tries), tryOf);
    return tries;
}

} // namespace

Mastery classify(const std::vector<AnswerRow>& tries) {
    Tally tally;
    for (const AnswerRow& row : tries) {
        tally.add(tryOf(row));
    }
    return tally.mastery();
}

FactGrid factGrid(const std::vector<AnswerTry>& tries) {
    std::array<Tally, factsPerSide * factsPerSide> tallies;
    for (const AnswerTry& t : tries) {
        if (onGrid(t.que1) && onGrid(t.que2)) {
            tallies[static_cast<std::size_t>((t.que1 - 1) * factsPerSide + t.que2 - 1)].add(t);
        }
    }
    FactGrid grid;
    for (int a = 1; a <= factsPerSide; ++a) {
        for (int b = 1; b <= factsPerSide; ++b) {
            FactStats& f = grid[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
            Tally& tally = tallies[static_cast<std::size_t>((a - 1) * factsPerSide + b - 1)];
            f.que1 = a;
            f.que2 = b;
            f.tries = tally.tries;
            f.firstTapRight = tally.firstTap;
            f.medianMs = median(tally.rightMs);
            f.mastery = tally.mastery();
        }
    }
    return grid;
}

FactGrid factGrid(const std::vector<AnswerRow>& rows) {
    return factGrid(triesOf(rows));
}

std::vector<FactStats> hardestFacts(const FactGrid& grid, std::size_t count) {
    std::vector<FactStats> facts;
    for (const auto& row : grid) {
        for (const FactStats& f : row) {
            if (f.mastery == Mastery::Learning || f.mastery == Mastery::Slow) {
                facts.push_back(f);
            }
        }
    }
    std::sort(facts.begin(), facts.end(), [](const FactStats& x, const FactStats& y) {
        if (x.mastery != y.mastery) {
            return x.mastery < y.mastery;
        }
        // The smaller share of first-tap rights, compared without dividing.
        const std::int64_t xs = std::int64_t{x.firstTapRight} * y.tries;
        const std::int64_t ys = std::int64_t{y.firstTapRight} * x.tries;
        if (xs != ys) {
            return xs < ys;
        }
        if (x.medianMs != y.medianMs) {
            return x.medianMs > y.medianMs;
        }
        return std::tie(x.que1, x.que2) < std::tie(y.que1, y.que2);
    });
    facts.resize(std::min(facts.size(), count));
    return facts;
}

std::vector<DayMinutes> minutesPerDay(const std::vector<AnswerTry>& tries,
                                      std::int64_t nowUnixSeconds, int days) {
    std::vector<DayMinutes> out;
    const std::time_t now = static_cast<std::time_t>(nowUnixSeconds);
    std::tm today{};
    localtime_r(&now, &today);
    for (int back = days - 1; back >= 0; --back) {
        // Noon, stepped by calendar days, so a change of clocks never skips or repeats one.
        std::tm day = today;
        day.tm_hour = 12;
        day.tm_min = day.tm_sec = 0;
        day.tm_mday -= back;
        day.tm_isdst = -1;
        std::mktime(&day);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &day);
        out.push_back({text, 0});
    }
    // The days are in order, so each row's is found by halving.
    for (const AnswerTry& t : tries) {
        const auto found = std::lower_bound(
            out.begin(), out.end(), t.day,
            [](const DayMinutes& d, const std::string& date) { return d.date < date; });
        if (found != out.end() && found->date == t.day) {
            found->ms += t.ms;
        }
    }
    return out;
}

std::vector<DayMinutes> minutesPerDay(const std::vector<AnswerRow>& rows,
                                      std::int64_t nowUnixSeconds, int days) {
    return minutesPerDay(triesOf(rows), nowUnixSeconds, days);
}

const char* masteryName(Mastery m) {
    switch (m) {
    case Mastery::NotSeen:
        break;
    case Mastery::TooSoon:
        return N_("tried, too soon to say");
    case Mastery::Learning:
        return N_("learning");
    case Mastery::Slow:
        return N_("right but slow");
    case Mastery::Known:
        return N_("known");
    }
    return N_("not seen yet");
}

} // namespace tgp
