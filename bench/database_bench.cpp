// The records database opens, queries and closes the file in every operation; these
// measure that cost on a fresh install's handful of rows and on a table grown far beyond
// any child's use.

#include "FilledDatabase.hpp"
#include "progression/rules.hpp"
#include "records/database.hpp"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using tgp::bench::FilledDatabase;
using tgp::bench::kLevels;
using tgp::bench::kTypes;

const tgp::Database& database(std::int64_t rows) {
    static std::map<std::int64_t, std::unique_ptr<FilledDatabase>> made;
    auto& entry = made[rows];
    if (!entry) {
        entry = std::make_unique<FilledDatabase>(rows);
    }
    return entry->db();
}

// The smallest operation: open, read the racing time, close.
void BM_OpenQueryClose(benchmark::State& state) {
    const auto& db = database(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.getGameTimer("Ann"));
    }
}
BENCHMARK(BM_OpenQueryClose)->Arg(10)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_OneTrophyQuery(benchmark::State& state) {
    const auto& db = database(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.getTrophyStatus("Ann", 3, "InOrder", 7));
    }
}
BENCHMARK(BM_OneTrophyQuery)->Arg(10)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// Every race type's trophy at every level, asked one by one.
void BM_HomeVisitTrophies(benchmark::State& state) {
    const auto& db = database(state.range(0));
    for (auto _ : state) {
        for (int level = 1; level <= kLevels; ++level) {
            for (const char* type : kTypes) {
                benchmark::DoNotOptimize(db.getTrophyStatus("Ann", 3, type, level));
            }
        }
    }
}
BENCHMARK(BM_HomeVisitTrophies)->Arg(10)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same answers as the home screen reads them: one query for all levels.
void BM_LevelTrophies(benchmark::State& state) {
    const auto& db = database(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tgp::levelTrophies(db, "Ann"));
    }
}
BENCHMARK(BM_LevelTrophies)->Arg(10)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The race clock needs only the newest record once a second.
void BM_LastRecord(benchmark::State& state) {
    const auto& db = database(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.getLastUsersRecord());
    }
}
BENCHMARK(BM_LastRecord)->Arg(100'000)->Unit(benchmark::kMicrosecond);

void BM_AllRecords(benchmark::State& state) {
    const auto& db = database(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.getUsersRecords());
    }
}
BENCHMARK(BM_AllRecords)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
