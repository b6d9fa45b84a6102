// The real game on the headless backend, raced by taps, over a disk that takes as long to
// sync as a tablet's flash: how long each answer's tap takes to show its frame, and how
// many syncs and bytes of the records each race costs.
//
//   tgp_tap_bench [--races N] [--sync-ms MS] [--records FILE]
//
// fsync, fdatasync and the writes are this program's own, wrapped around the C library's,
// so SQLite's and the game's calls all come here.

#include "game/Game.hpp"
#include "navigation/table.hpp"
#include "race/gameplay.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/TestGame.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::atomic<long> syncs{0};
std::atomic<long> recordBytes{0};
std::atomic<int> syncDelayMs{0};

template <class F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void synced() {
    ++syncs;
    if (const int ms = syncDelayMs.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

// Only the records count: maths.sqlite and the files beside it that bear its name.
void wrote(int fd, ssize_t n) {
    if (n <= 0) {
        return;
    }
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t len = readlink(link, target, sizeof target - 1);
    if (len > 0) {
        target[len] = '\0';
        if (std::strstr(target, "maths.sqlite") != nullptr) {
            recordBytes += n;
        }
    }
}

} // namespace

extern "C" {
int fsync(int fd) {
    synced();
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}
int fdatasync(int fd) {
    synced();
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}
ssize_t write(int fd, const void* buf, size_t n) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t done = next(fd, buf, n);
    wrote(fd, done);
    return done;
}
ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const ssize_t done = next(fd, buf, n, at);
    wrote(fd, done);
    return done;
}
ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const ssize_t done = next(fd, buf, n, at);
    wrote(fd, done);
    return done;
}
}

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int races = 20;
    int syncMs = 20;
    std::string records;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1))];
}

class Bench {
  public:
    explicit Bench(const Options& o) : options_(o) {}

    int run() {
        tgp::test::TestGameOptions g;
        g.screens = tgp::registerScreens;
        g.start = false;
        game_ = std::make_unique<tgp::test::TestGame>(g);
        const std::filesystem::path data = game_->dataDir().path();
        if (!options_.records.empty()) {
            std::filesystem::copy_file(options_.records, data / "maths.sqlite");
        }
        {
            const tgp::Database db((data / "maths.sqlite").string());
            db.loadDB();
            db.insertUser("Tia", "user_blue_slow_car");
        }
        std::FILE* layout = std::fopen((data / "changeUserLayout.json").c_str(), "w");
        std::fputs(R"({"user":"Tia","image":"user_blue_slow_car"})", layout);
        std::fclose(layout);
        game_->start();
        tap("x1_button_default");
        tap("trophy_oval_b_button_default");
        if (game_->scene() != "gameplay") {
            std::fprintf(stderr, "tgp_tap_bench: no race began (%s)\n", game_->scene().c_str());
            return 1;
        }
        syncDelayMs = options_.syncMs;
        const long syncs0 = syncs, bytes0 = recordBytes;
        int won = 0;
        while (won < options_.races) {
            if (!nextRace()) {
                std::fprintf(stderr, "tgp_tap_bench: stuck on %s / %s\n", game_->scene().c_str(),
                             game_->overlay().c_str());
                return 1;
            }
            ++won;
        }
        // The race after the last stands for the end of the last: its sync is counted.
        game_->advance(1000);
        syncDelayMs = 0;
        const double races = won;
        const long raceSyncs = syncs - syncs0, raceBytes = recordBytes - bytes0;
        const auto [answerSyncs, answerBytes] = answerRowsOnly(data / "answers-only");
        std::printf("%-26s %8.2f %8.2f %8.2f %9.1f %9.1f %9.1f %9.1f\n",
                    options_.records.empty()
                        ? "new records"
                        : std::filesystem::path(options_.records).parent_path().filename().c_str(),
                    percentile(tapMs_, 50), percentile(tapMs_, 99),
                    *std::max_element(tapMs_.begin(), tapMs_.end()),
                    static_cast<double>(raceSyncs) / races,
                    static_cast<double>(raceBytes) / races / 1024, answerSyncs / races,
                    answerBytes / races / 1024);
        return 0;
    }

    // The answer rows alone, as the race keeps them, over as many races: 12 rows a race,
    // written after each tap's frame and synced or stored at each race's end.
    std::pair<double, double> answerRowsOnly(const std::filesystem::path& dir) const {
        std::filesystem::create_directories(dir);
        const tgp::Database db((dir / "maths.sqlite").string());
        db.loadDB();
        const tgp::AnswerLog log(db);
        const long syncs0 = syncs, bytes0 = recordBytes;
        for (int race = 0; race < options_.races; ++race) {
            for (int q = 1; q <= 12; ++q) {
                log.saveAnswer({.user_name = "Tia",
                                .que1 = 1,
                                .que2 = q,
                                .type = "InOrder",
                                .level = 1,
                                .round = 1,
                                .firstTap = true,
                                .ms = 1800,
                                .answeredAt = "2027-01-03T10:00:00+00:00"});
                log.writeAnswers();
            }
            log.keepAnswersSafe();
            log.writeAnswers();
        }
        return {static_cast<double>(syncs - syncs0), static_cast<double>(recordBytes - bytes0)};
    }

  private:
    void tap(const std::string& name) {
        tgp::DisplayObject* object = game_->find(name);
        if (object != nullptr) {
            game_->tapObject(*object);
        }
        game_->settle();
    }

    // Whatever the overlay of the race before asks, then GO and twelve right answers.
    bool nextRace() {
        const std::string overlay = game_->overlay();
        if (overlay == "gameover") {
            tap("round1_pop_up_car_button_default");
        } else if (overlay == "trophypopup" || overlay == "newrecordpopup") {
            tap("play_pop_red_outline_small_button_default");
        } else if (overlay == "tenminendpopup") {
            tap("play_again_button_default");
            return nextRace();
        }
        auto* shown = dynamic_cast<tgp::Gameplay*>(game_->scenes().currentScene());
        if (shown == nullptr) {
            return false;
        }
        auto& race = shown->race();
        if (race.phase() == tgp::RacePhase::Intro) {
            tap("go_button_default");
        }
        if (race.phase() == tgp::RacePhase::StartPanel) {
            tap("round2_pop_up_car_button_default");
        }
        if (race.phase() != tgp::RacePhase::Running) {
            return false;
        }
        while (race.phase() == tgp::RacePhase::Running) {
            tgp::DisplayObject* answer =
                game_->find("answer_box_yellow_" + std::to_string(race.answers().correctPosition));
            if (answer == nullptr) {
                return false;
            }
            // The press and the release, each a step of the loop that ends with its frame.
            const auto t0 = Clock::now();
            game_->tapObject(*answer);
            tapMs_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            game_->advance(tgp::RaceState::nextQuestionDelayMs);
        }
        game_->settle();
        return race.phase() == tgp::RacePhase::Won;
    }

    Options options_;
    std::unique_ptr<tgp::test::TestGame> game_;
    std::vector<double> tapMs_;
};

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--races") {
            o.races = std::stoi(value);
        } else if (flag == "--sync-ms") {
            o.syncMs = std::stoi(value);
        } else if (flag == "--records") {
            o.records = value;
        } else {
            std::fprintf(stderr,
                         "usage: tgp_tap_bench [--races N] [--sync-ms MS] [--records FILE]\n");
            return 2;
        }
    }
    return Bench(o).run();
}
