#include "parents/mastery.hpp"

#include "platform/words.hpp"
#include <algorithm>
#include <ctime>
#include <map>
#include <tuple>

namespace tgp {

namespace {

struct Recent {
    int firstTap = 0;
    int quick = 0;
};

Recent recentOf(const std::vector<AnswerRow>& tries) {
    Recent r;
    const std::size_t from =
        tries.size() > mastery::recentTries ? tries.size() - mastery::recentTries : 0;
    for (std::size_t i = from; i < tries.size(); ++i) {
        if (tries[i].firstTap) {
            ++r.firstTap;
            r.quick += tries[i].ms < mastery::quickMs ? 1 : 0;
        }
    }
    return r;
}

std::int64_t median(std::vector<std::int64_t> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

bool onGrid(std::int64_t factor) {
    return factor >= 1 && factor <= factsPerSide;
}

} // namespace

Mastery classify(const std::vector<AnswerRow>& tries) {
    if (tries.empty()) {
        return Mastery::NotSeen;
    }
    const Recent r = recentOf(tries);
    if (r.quick >= mastery::rightNeeded) {
        return Mastery::Known;
    }
    if (r.firstTap >= mastery::rightNeeded) {
        return Mastery::Slow;
    }
    // One race's right answer says little yet; a wrong one already says what to practise.
    const bool allRight = static_cast<std::size_t>(r.firstTap) == tries.size();
    return allRight && tries.size() < static_cast<std::size_t>(mastery::rightNeeded)
               ? Mastery::TooSoon
               : Mastery::Learning;
}

FactGrid factGrid(const std::vector<AnswerRow>& rows) {
    std::map<std::pair<int, int>, std::vector<AnswerRow>> byFact;
    for (const AnswerRow& row : rows) {
        if (onGrid(row.que1) && onGrid(row.que2)) {
            byFact[{static_cast<int>(row.que1), static_cast<int>(row.que2)}].push_back(row);
        }
    }
    FactGrid grid;
    for (int a = 1; a <= factsPerSide; ++a) {
        for (int b = 1; b <= factsPerSide; ++b) {
            FactStats& f = grid[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
            f.que1 = a;
            f.que2 = b;
            const auto found = byFact.find({a, b});
            if (found == byFact.end()) {
                continue;
            }
            const std::vector<AnswerRow>& tries = found->second;
            std::vector<std::int64_t> rightMs;
            for (const AnswerRow& t : tries) {
                f.firstTapRight += t.firstTap ? 1 : 0;
                if (!t.skipped) {
                    rightMs.push_back(t.ms);
                }
            }
            f.tries = static_cast<int>(tries.size());
            f.medianMs = median(std::move(rightMs));
            f.mastery = classify(tries);
        }
    }
    return grid;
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

std::vector<DayMinutes> minutesPerDay(const std::vector<AnswerRow>& rows,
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
    for (const AnswerRow& row : rows) {
        const std::string date = row.answeredAt.substr(0, 10);
        for (DayMinutes& d : out) {
            if (d.date == date) {
                d.ms += row.ms;
            }
        }
    }
    return out;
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
