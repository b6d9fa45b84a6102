#include "parents/mastery.hpp"

#include "platform/words.hpp"
#include <algorithm>
#include <ctime>
#include <tuple>

namespace tgp {

namespace {

Mastery masteryOf(const FactTries& f) {
    if (f.tries == 0) {
        return Mastery::NotSeen;
    }
    const auto recent = std::min(f.recent.size(), static_cast<std::size_t>(mastery::recentTries));
    int quick = 0, right = 0;
    for (auto t = f.recent.end() - static_cast<std::ptrdiff_t>(recent); t != f.recent.end(); ++t) {
        right += t->firstTap ? 1 : 0;
        quick += t->firstTap && t->ms < mastery::quickMs ? 1 : 0;
    }
    if (quick >= mastery::rightNeeded) {
        return Mastery::Known;
    }
    if (right >= mastery::rightNeeded) {
        return Mastery::Slow;
    }
    // One race's right answer says little yet; a wrong one already says what to practise.
    return f.firstTap == f.tries && f.tries < mastery::rightNeeded ? Mastery::TooSoon
                                                                   : Mastery::Learning;
}

std::int64_t median(std::vector<std::int64_t> values) {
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

} // namespace

Mastery classify(const std::vector<AnswerRow>& tries) {
    FactTries fact;
    for (const AnswerRow& row : tries) {
        fact.add(tryOf(row));
    }
    return masteryOf(fact);
}

FactGrid factGrid(const TriesSummary& tries) {
    FactGrid grid;
    for (int a = 1; a <= factsPerSide; ++a) {
        for (int b = 1; b <= factsPerSide; ++b) {
            FactStats& f = grid[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
            f.que1 = a;
            f.que2 = b;
            const auto found = tries.facts.find({a, b});
            if (found != tries.facts.end()) {
                f.tries = static_cast<int>(found->second.tries);
                f.firstTapRight = static_cast<int>(found->second.firstTap);
                f.medianMs = median(found->second.answeredMs);
                f.mastery = masteryOf(found->second);
            }
        }
    }
    return grid;
}

FactGrid factGrid(const std::vector<AnswerRow>& rows) {
    return factGrid(summaryOf(rows));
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

std::vector<DayMinutes> minutesPerDay(const TriesSummary& tries, std::int64_t nowUnixSeconds,
                                      int days) {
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
    for (DayMinutes& d : out) {
        if (const auto found = tries.msPerDay.find(d.date); found != tries.msPerDay.end()) {
            d.ms = found->second;
        }
    }
    return out;
}

std::vector<DayMinutes> minutesPerDay(const std::vector<AnswerRow>& rows,
                                      std::int64_t nowUnixSeconds, int days) {
    return minutesPerDay(summaryOf(rows), nowUnixSeconds, days);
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
