// The records database opens, queries and closes the file in every operation; these
// measure that cost on a fresh install's handful of rows and on a table grown far beyond
// any child's use.

#include "records/database.hpp"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

constexpr std::array<const char*, 3> kTypes = {"InOrder", "Random", "Missing"};
constexpr int kLevels = 16;

// A database file in a temporary folder holding `rows` won races, spread over ten players,
// every level, race type and round; the player "Ann" has rows everywhere.
class FilledDatabase {
  public:
    explicit FilledDatabase(std::int64_t rows) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tgp-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        dir_ = pattern;
        db_ = std::make_unique<tgp::Database>((dir_ / "maths.sqlite").string());
        db_->loadDB();
        db_->insertUser("Ann", "user_blue_slow_car");
        db_->setGameTimer("Ann", 300, 1);
        fill(rows);
    }
    ~FilledDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const tgp::Database& db() const { return *db_; }

  private:
    // One transaction for speed; the game itself writes one row per won race.
    void fill(std::int64_t rows) {
        sqlite3* raw = nullptr;
        sqlite3_open(db_->path().c_str(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, "
                           "cycle, round, type, roundTime) VALUES (?, 12, ?, 1, ?, 1, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (std::int64_t i = 0; i < rows; ++i) {
            const std::string user = i % 10 == 0 ? "Ann" : "Player" + std::to_string(i % 10);
            sqlite3_bind_text(insert, 1, user.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(insert, 2, 1 + (i / 10) % kLevels);
            sqlite3_bind_int64(insert, 3, 40 + i % 30);
            sqlite3_bind_int64(insert, 4, 1 + (i / 160) % 3);
            sqlite3_bind_text(insert, 5, kTypes[(i / 480) % 3], -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 6, 40 + i % 30);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }

    std::filesystem::path dir_;
    std::unique_ptr<tgp::Database> db_;
};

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

// The home screen asks for the trophy of every race type at every level.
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
