// Does the practice race teach? Simulated children race ten-minute sessions, one a day, on
// the game's own race, records and corner rules, with the ladder alone or with one
// practice race at the start of each session, until every fact of the tables raced is
// "known" by the corner's rule. Memory is the activation model of Pavlik and Anderson
// (2005), which has the spacing and the forgetting between days that the two schedules
// differ in; see README.md beside this file.
//
//   tgp_learning [children per row, 12 unless given]

#include "../SilentView.hpp"
#include "parents/mastery.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "progression/rules.hpp"
#include "questions/levels.hpp"
#include "race/RaceState.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/ManualClock.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tgp;

// Pavlik and Anderson (2005), the parameters they fitted: decay scale c and intercept a,
// retrieval threshold tau and noise s, and h, the share of the time between sessions that
// counts as time for forgetting.
constexpr double c = 0.217, a = 0.177, tau = -0.704, s = 0.255, h = 0.025;
// Ours, not theirs: how fast a recalled answer is tapped (ACT-R's latency form F e^-m with
// F = 1 s, and a second to read the question and reach the button), and how a child who
// does not recall works the answer out: counting up the table, right two times in three.
constexpr double latencyFactorS = 1.0, readAndTapS = 1.0;
constexpr double countStepS = 0.45, countRight = 2.0 / 3, secondTryS = 1.5;
constexpr double dayS = 24 * 60 * 60;
constexpr int sessionCap = 80;
constexpr int retentionAfter = 3;

struct Learner {
    const char* name;
    double offset;    // added to every activation: prior knowledge and the speed of learning
    double decayDiff; // added to a: how fast this child forgets
};
constexpr Learner learners[] = {{"slow", -0.35, 0.04}, {"fast", 0.35, -0.04}};

// One fact's presentations in the learner's psychological time, with their decays.
struct Trace {
    std::vector<std::pair<double, double>> at;
};

class Child {
  public:
    Child(const Learner& learner, unsigned seed) : learner_(learner), dice_(seed) {}

    double activation(const Trace& t, double now) const {
        if (t.at.empty()) {
            return -INFINITY;
        }
        double sum = 0;
        for (const auto& [when, decay] : t.at) {
            sum += std::pow(std::max(now - when, 1.0), -decay);
        }
        return learner_.offset + std::log(sum);
    }
    // Every question is a presentation: the tick, or the ring of the right answer after a
    // skip, shows what it was.
    void present(Trace& t, double now) const {
        const double m = activation(t, now);
        t.at.emplace_back(now, (std::isinf(m) ? 0 : c * std::exp(m)) + a + learner_.decayDiff);
    }
    static double recallChance(double m) {
        return std::isinf(m) ? 0 : 1 / (1 + std::exp((tau - m) / s));
    }
    bool recalls(double m) { return chance() < recallChance(m); }
    double chance() { return std::uniform_real_distribution<double>(0, 1)(dice_); }

  private:
    Learner learner_;
    std::mt19937 dice_;
};

class Simulation {
  public:
    Simulation(const Learner& learner, int level, bool practise, unsigned seed)
        : child_(learner, seed), level_(level), practise_(practise), db_(dir_.file("maths.sqlite")),
          timers_([this] { return now_; }),
          platform_(HeadlessOptions{dir_.path().string(), dir_.path().string(), {}, seed}),
          race_(db_, timers_, platform_, view_, colours_) {
        db_.loadDB();
        db_.insertUser(player, "user_blue_slow_car");
    }

    // Sessions until every fact of the level's tables is known; sessionCap when never.
    int sessionsToKnowAll() {
        for (int session = 1; session <= sessionCap; ++session) {
            raceSession();
            if (allKnown()) {
                return session;
            }
            psychBase_ += secondsOnClock() + dayS * h;
            sessionStartMs_ = now_;
        }
        return sessionCap;
    }

    // What the corner's rule cannot see: after `sessions` sessions, the share of the level's
    // facts the model says the child recalls at the start of the next day's session.
    double recalledNextDay(int sessions) {
        for (int session = 1; session <= sessions; ++session) {
            raceSession();
            psychBase_ += secondsOnClock() + dayS * h;
            sessionStartMs_ = now_;
        }
        double sum = 0;
        int facts = 0;
        for (const int table : levelTables(level_)) {
            for (int m = 1; m <= factsPerSide; ++m) {
                sum += Child::recallChance(child_.activation(traces_[{table, m}], psychBase_));
                ++facts;
            }
        }
        return sum / facts;
    }

  private:
    static constexpr const char* player = "Sim";

    double psychNow() const { return psychBase_ + secondsOnClock(); }
    double secondsOnClock() const { return static_cast<double>(now_ - sessionStartMs_) / 1000; }
    void wait(double seconds) {
        test::runTimersFor(timers_, now_, static_cast<std::uint64_t>(seconds * 1000));
    }

    RaceType ladderRace() const {
        for (const RaceType type : {RaceType::Missing, RaceType::Random}) {
            if (raceTypeOpen(db_, player, level_, type)) {
                return type;
            }
        }
        return RaceType::InOrder;
    }

    // Races until the ten-minute notice comes, then goes home, which ends the allowance.
    void raceSession() {
        bool first = true;
        while (true) {
            race_.setRace(player, level_, practise_ && first ? RaceType::Practice : ladderRace());
            first = false;
            race_.reloadScene();
            race_.createAlert();
            race_.onGoRelease();
            if (race_.phase() == RacePhase::StartPanel) {
                race_.onPlayGameRelease();
            }
            if (race_.phase() == RacePhase::AllowanceNotice) {
                db_.resetGameTimer(player);
                return;
            }
            while (race_.phase() == RacePhase::Running) {
                answer();
            }
        }
    }

    void answer() {
        const QuestionRecord& q =
            race_.questionSet()[static_cast<std::size_t>(race_.questionNumber() - 1)];
        Trace& trace = traces_[{q.que1, q.que2.value_or(q.missAns.value_or(0))}];
        const int right = race_.answers().correctPosition;
        const int wrong = right % answerButtons + 1;
        const double m = child_.activation(trace, psychNow());
        if (child_.recalls(m)) {
            wait(latencyFactorS * std::exp(-m) + readAndTapS);
            race_.onAnswerRelease(right);
        } else {
            wait(readAndTapS + countStepS * static_cast<double>(q.que2.value_or(6)));
            const bool firstTry = child_.chance() < countRight;
            race_.onAnswerRelease(firstTry ? right : wrong);
            if (!firstTry && race_.phase() == RacePhase::Running) {
                wait(secondTryS);
                race_.onAnswerRelease(child_.chance() < countRight ? right : wrong);
            }
        }
        child_.present(trace, psychNow());
        // The tick's 50 ms, or the skip's 500 ms with the answer ringed.
        wait(0.6);
    }

    bool allKnown() const {
        const FactGrid grid = factGrid(AnswerLog(db_).answersOf(player));
        for (const int table : levelTables(level_)) {
            for (const FactStats& f : grid[static_cast<std::size_t>(table - 1)]) {
                if (f.mastery != Mastery::Known) {
                    return false;
                }
            }
        }
        return true;
    }

    Child child_;
    int level_;
    bool practise_;
    test::TempDir dir_;
    Database db_;
    std::uint64_t now_ = 0, sessionStartMs_ = 0;
    double psychBase_ = 0;
    Timers timers_;
    HeadlessPlatform platform_;
    ColourCursor colours_;
    bench::SilentView view_;
    RaceState race_;
    std::map<std::pair<int, int>, Trace> traces_;
};

double median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
}

} // namespace

int main(int argc, char** argv) {
    const int children = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    std::printf("| learner | level | ladder alone | ladder + practice | ratio | goal <= 0.67 |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Learner& learner : learners) {
        for (const int level : {7, 16}) {
            std::vector<int> ladder, practice;
            for (int i = 0; i < children; ++i) {
                const auto seed = static_cast<unsigned>(1000 * level + i + 1);
                ladder.push_back(Simulation(learner, level, false, seed).sessionsToKnowAll());
                practice.push_back(Simulation(learner, level, true, seed).sessionsToKnowAll());
            }
            const double l = median(ladder), p = median(practice), ratio = p / l;
            allMet = allMet && ratio <= 2.0 / 3;
            std::printf("| %s | %s | %.1f | %.1f | %.2f | %s |\n", learner.name,
                        levelLabel(level).c_str(), l, p, ratio,
                        ratio <= 2.0 / 3 ? "met" : "missed");
            std::fflush(stdout);
        }
    }
    std::printf("\nmedian sessions of %d simulated children per cell (cap %d)\n", children,
                sessionCap);
    std::printf("goal %s\n\n", allMet ? "met in every row" : "missed in some rows");

    std::printf("| learner | level | recalled the day after session %d: ladder alone | ladder + "
                "practice |\n|---|---|---|---|\n",
                retentionAfter);
    for (const Learner& learner : learners) {
        for (const int level : {7, 16}) {
            double ladder = 0, practice = 0;
            for (int i = 0; i < children; ++i) {
                const auto seed = static_cast<unsigned>(1000 * level + i + 1);
                ladder += Simulation(learner, level, false, seed).recalledNextDay(retentionAfter);
                practice += Simulation(learner, level, true, seed).recalledNextDay(retentionAfter);
            }
            std::printf("| %s | %s | %.0f%% | %.0f%% |\n", learner.name, levelLabel(level).c_str(),
                        100 * ladder / children, 100 * practice / children);
            std::fflush(stdout);
        }
    }
    return 0;
}
