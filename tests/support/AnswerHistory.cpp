#include "support/AnswerHistory.hpp"

#include "records/answerLog.hpp"
#include "records/database.hpp"

namespace tgp::test {

namespace {

constexpr std::int64_t DAY = 24 * 60 * 60;

struct Writer {
    const Database& db;
    AnswerLog log;
    std::string player;
    std::int64_t now;

    // A race of twelve questions `daysAgo` days back; how(m) gives each multiplier's try:
    // 'Q' right at once and quick, 'L' right at once but slow, 'W' right after a wrong
    // tap, 'S' skipped.
    template <class How>
    void race(int table, int level, const char* type, int daysAgo, How how) const {
        for (int m = 1; m <= 12; ++m) {
            const char kind = how(m);
            const std::int64_t ms = kind == 'Q'   ? 1200 + 97 * m
                                    : kind == 'L' ? 4200 + 150 * m
                                                  : 5600;
            log.saveAnswer({.user_name = player,
                            .que1 = table,
                            .que2 = m,
                            .type = type,
                            .level = level,
                            .round = 3,
                            .firstTap = kind == 'Q' || kind == 'L',
                            .wrongTaps = kind == 'W'   ? 1
                                         : kind == 'S' ? 2
                                                       : 0,
                            .ms = ms,
                            .skipped = kind == 'S',
                            .answeredAt = isoLocalTime(now - daysAgo * DAY - 3600 * m)});
        }
    }
};

} // namespace

void raceHistory(const Database& db, const std::string& player, std::int64_t nowUnixSeconds) {
    const Writer w{db, AnswerLog(db), player, nowUnixSeconds};
    const auto quick = [](int) { return 'Q'; };
    for (const int daysAgo : {13, 12, 10, 9}) {
        for (int again = 0; again < daysAgo % 3 + 2; ++again) {
            w.race(2, 2, "InOrder", daysAgo, quick);
            w.race(5, 5, "Random", daysAgo - 1, quick);
        }
    }
    for (const int daysAgo : {8, 6, 5, 3, 3}) {
        w.race(3, 3, "Random", daysAgo, [](int m) { return m == 7 || m == 8 ? 'L' : 'Q'; });
    }
    for (const int daysAgo : {4, 2, 2, 1, 0, 0}) {
        w.race(7, 7, "InOrder", daysAgo, [daysAgo](int m) {
            if (m >= 6 && m <= 8) {
                return daysAgo % 2 ? 'S' : 'W';
            }
            return m == 9 || m == 12 ? 'L' : 'Q';
        });
    }
    w.race(8, 16, "Random", 0, [](int m) { return m % 3 == 0 ? 'S' : m % 3 == 1 ? 'W' : 'L'; });
    for (int round = 1; round <= 3; ++round) {
        for (const char* type : {"InOrder", "Random", "Missing"}) {
            db.saveGameRecords(player, 12, 2, 40, 1, round, type, 40);
        }
        db.saveGameRecords(player, 12, 5, 40, 1, round, "InOrder", 40);
        db.saveGameRecords(player, 12, 5, 40, 1, round, "Random", 40);
        db.saveGameRecords(player, 12, 3, 40, 1, round, "InOrder", 40);
    }
}

void missedSevenEights(const Database& db, const std::string& player) {
    AnswerLog(db).saveAnswer({.user_name = player,
                              .que1 = 7,
                              .que2 = 8,
                              .type = "Random",
                              .level = 7,
                              .round = 1,
                              .wrongTaps = 2,
                              .ms = 4000,
                              .skipped = true,
                              .answeredAt = "2026-12-24T10:00:00+00:00"});
}

} // namespace tgp::test
