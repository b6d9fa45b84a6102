// The answer log grows by one row per question, kept at the tap; the parents' corner
// reads a child's summary, stored beside the rows as they go into the table. These measure
// the write after a tap's frame, the corner's read of one child and its switch from one child
// to another on a few weeks' rows and on years of them, and the one catch-up of a file from
// before the summaries.

#include "game/Game.hpp"
#include "parents/mastery.hpp"
#include "parents/parentscorner.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "shell/HoldGate.hpp"
#include "support/TempDir.hpp"
#include "support/TestGame.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// A child's years of rows as a build before the summaries wrote them, then caught up, then
// fifteen more stores of the game's own: as many summary pieces as a read ever finds.
void fillChild(const tgp::Database& db, const std::string& user, std::int64_t rows);

struct FilledLog {
    explicit FilledLog(std::int64_t rows) : db(dir.file("maths.sqlite")), log(db) {
        db.loadDB();
        fillChild(db, "Ann", rows);
    }
    static tgp::AnswerRow row(std::int64_t i, const std::string& user = "Ann") {
        return {.user_name = user,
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

void fillChild(const tgp::Database& db, const std::string& user, std::int64_t rows) {
    const std::int64_t bySummary = std::min<std::int64_t>(rows, 15 * 240);
    // One transaction for speed; the race itself commits each row on its own.
    sqlite3* raw = nullptr;
    sqlite3_open(db.path().c_str(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, "
                       "round, firstTap, wrongTaps, ms, skipped, answeredAt) VALUES (?, "
                       "?, ?, 0, 'Random', ?, 3, ?, ?, ?, 0, '2026-12-24T10:00:00+00:00')",
                       -1, &insert, nullptr);
    for (std::int64_t i = 0; i < rows - bySummary; ++i) {
        const tgp::AnswerRow r = FilledLog::row(i);
        sqlite3_bind_text(insert, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, r.que1);
        sqlite3_bind_int64(insert, 3, r.que2);
        sqlite3_bind_int64(insert, 4, r.level);
        sqlite3_bind_int64(insert, 5, r.firstTap ? 1 : 0);
        sqlite3_bind_int64(insert, 6, r.wrongTaps);
        sqlite3_bind_int64(insert, 7, r.ms);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    const tgp::AnswerLog log(db);
    log.summaryOf(user);
    for (std::int64_t i = rows - bySummary; i < rows; ++i) {
        log.saveAnswer(FilledLog::row(i, user));
        if ((i + 1) % 240 == 0) {
            log.storeAnswers();
        }
    }
    log.storeAnswers();
}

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
        const auto tries = f.log.summaryOf("Ann");
        const auto grid = tgp::factGrid(tries);
        benchmark::DoNotOptimize(tgp::hardestFacts(grid, 10));
        benchmark::DoNotOptimize(tgp::minutesPerDay(tries, 1798110733, 14));
    }
}
BENCHMARK(BM_CornerOfAChild)->Arg(600)->Arg(50'000)->Arg(60'000)->Unit(benchmark::kMillisecond);

// The first corner after a build before the summaries: the child's rows read whole, once.
void BM_CornerCatchUp(benchmark::State& state) {
    FilledLog& f = filled(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* raw = nullptr;
        sqlite3_open(f.db.path().c_str(), &raw);
        sqlite3_exec(raw, "DELETE FROM AnswerSummary", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.log.summaryOf("Ann"));
    }
}
BENCHMARK(BM_CornerCatchUp)->Arg(60'000)->Unit(benchmark::kMillisecond);

// The corner's screen (headless: its display list, not its pixels) switching between two
// children of that many rows each: the summary, the grid, the facts to practise, the
// trophies and the chart.
void BM_CornerSwitchChild(benchmark::State& state) {
    tgp::test::TestGame game({.screens = tgp::registerScreens, .start = false});
    const tgp::Database& db = game.gameContext().db;
    db.loadDB();
    for (const char* child : {"Ann", "Bob"}) {
        db.insertUser(child, "user_blue_slow_car");
        fillChild(db, child, state.range(0));
    }
    game.start();
    game.settle();
    game.tapKey("home", "orvane_logo_button_default");
    game.settle();
    const tgp::Rect door = game.keyRect("helpoverlay", "parents_button_default");
    game.press(door.x + door.w / 2, door.y + door.h / 2);
    game.advance(tgp::holdGateMs);
    game.release(door.x + door.w / 2, door.y + door.h / 2);
    game.settle();
    auto* corner = dynamic_cast<tgp::ParentsCorner*>(game.scenes().currentOverlay());
    if (corner == nullptr) {
        state.SkipWithError("the corner did not open");
        return;
    }
    for (auto _ : state) {
        corner->step(1);
    }
}
BENCHMARK(BM_CornerSwitchChild)->Arg(600)->Arg(60'000)->Unit(benchmark::kMillisecond);

} // namespace
