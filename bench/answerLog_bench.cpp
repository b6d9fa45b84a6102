// The answer log grows by one row per question, kept at the tap; the parents' corner
// reads a child's rows whole from the table's index and works out every fact from them. These
// measure the write after a tap's frame and the corner's read on a few weeks' rows and on years of
// them.

#include "parents/mastery.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

struct FilledLog {
    explicit FilledLog(std::int64_t rows) : db(dir.file("maths.sqlite")), log(db) {
        db.loadDB();
        // One transaction for speed; the race itself commits each row on its own.
        sqlite3* raw = nullptr;
        sqlite3_open(db.path().c_str(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, "
                           "round, firstTap, wrongTaps, ms, skipped, answeredAt) VALUES ('Ann', "
                           "?, ?, 0, 'Random', ?, 3, ?, ?, ?, 0, '2026-12-24T10:00:00+00:00')",
                           -1, &insert, nullptr);
        for (std::int64_t i = 0; i < rows; ++i) {
            const tgp::AnswerRow r = row(i);
            sqlite3_bind_int64(insert, 1, r.que1);
            sqlite3_bind_int64(insert, 2, r.que2);
            sqlite3_bind_int64(insert, 3, r.level);
            sqlite3_bind_int64(insert, 4, r.firstTap ? 1 : 0);
            sqlite3_bind_int64(insert, 5, r.wrongTaps);
            sqlite3_bind_int64(insert, 6, r.ms);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    static tgp::AnswerRow row(std::int64_t i) {
        return {.user_name = "Ann",
                .que1 = i % 12 + 1,
                .que2 = i / 12 % 12 + 1,
                .type = "Random",
                .level = i % 12 + 1,
                .round = 3,
                .firstTap = i % 5 != 0,
                .wrongTaps = i % 5 == 0 ? 1 : 0,
                .ms = 1000 + i % 4000,
                .answeredAt = "2026-12-24T10:00:00+00:00"};
    }
    tgp::test::TempDir dir;
    tgp::Database db;
    tgp::AnswerLog log;
};

FilledLog& filled(std::int64_t rows) {
    static std::map<std::int64_t, std::unique_ptr<FilledLog>> made;
    auto& entry = made[rows];
    if (!entry) {
        entry = std::make_unique<FilledLog>(rows);
    }
    return *entry;
}

// One answer as the race keeps it: in memory at the tap, then on the side file once the
// frame is on show (every 240 rows, at a race's end, into the table).
void BM_SaveAnswer(benchmark::State& state) {
    FilledLog& f = filled(state.range(0));
    std::int64_t i = 0;
    for (auto _ : state) {
        f.log.saveAnswer(FilledLog::row(i++));
        f.log.writeAnswers();
        if (i % 12 == 0) {
            f.log.keepAnswersSafe();
            f.log.writeAnswers();
        }
    }
}
BENCHMARK(BM_SaveAnswer)->Arg(100)->Arg(50'000)->Unit(benchmark::kMillisecond);

// What the corner does for one child: read the rows, the grid, the hardest facts, the days.
void BM_CornerOfAChild(benchmark::State& state) {
    FilledLog& f = filled(state.range(0));
    for (auto _ : state) {
        const auto rows = f.log.triesOf("Ann");
        const auto grid = tgp::factGrid(rows);
        benchmark::DoNotOptimize(tgp::hardestFacts(grid, 10));
        benchmark::DoNotOptimize(tgp::minutesPerDay(rows, 1798110733, 14));
    }
}
BENCHMARK(BM_CornerOfAChild)->Arg(600)->Arg(50'000)->Arg(60'000)->Unit(benchmark::kMillisecond);

} // namespace
