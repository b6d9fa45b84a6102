// A race's win writes its row, adds its seconds and counts the finals stored; the table it
// writes to only grows. These measure a win on a fresh install and on a table grown far
// beyond any child's use, and a whole race driven on a virtual clock.

#include "FilledDatabase.hpp"
#include "SilentView.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "race/RaceState.hpp"
#include "support/ManualClock.hpp"

#include <benchmark/benchmark.h>

namespace {

using tgp::bench::FilledDatabase;
using tgp::bench::SilentView;

// Ann's races at level 7, In Order, on a clock that only moves when told.
class BenchRace {
  public:
    explicit BenchRace(std::int64_t rows)
        : filled(rows), timers([this] { return now; }),
          random(tgp::HeadlessOptions{filled.dir().string(), filled.dir().string()}),
          race(filled.db(), timers, random, view, colours) {}

    void advance(std::uint64_t ms) { tgp::test::runTimersFor(timers, now, ms); }
    // From the scene's set-up to the twelfth right answer, whose win is still to come.
    void raceToTheLastAnswer(std::uint64_t raceMs) {
        race.setRace("Ann", 7, tgp::RaceType::InOrder);
        race.reloadScene();
        race.createAlert();
        race.onGoRelease();
        advance(raceMs);
        for (int i = 0; i < tgp::RaceState::questionsPerRace; ++i) {
            if (i > 0) {
                advance(tgp::RaceState::nextQuestionDelayMs);
            }
            race.onAnswerRelease(race.answers().correctPosition);
        }
    }
    void finish() { advance(tgp::RaceState::nextQuestionDelayMs); }

    FilledDatabase filled;
    std::uint64_t now = 0;
    tgp::Timers timers;
    tgp::HeadlessPlatform random;
    tgp::ColourCursor colours;
    SilentView view;
    tgp::RaceState race;
};

void BM_GameCompleted(benchmark::State& state) {
    BenchRace bench(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        bench.raceToTheLastAnswer(0);
        state.ResumeTiming();
        bench.finish();
    }
}
BENCHMARK(BM_GameCompleted)->Arg(10)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Set-up, GO, twenty ticks of the clock, twelve answers and the win.
void BM_WholeRace(benchmark::State& state) {
    BenchRace bench(state.range(0));
    for (auto _ : state) {
        bench.raceToTheLastAnswer(20'000);
        bench.finish();
    }
}
BENCHMARK(BM_WholeRace)->Arg(10)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
