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
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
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
constexpr double weekS = 7 * dayS;

// When in a session the practice race is raced: the first race that starts once this
// many seconds of the session have gone; none for the ladder alone. `everyRace` makes every
// race from then on a practice race: more than the corner allows (one a session), raced
// only as a bound on what any draw of the practice race could do.
struct Schedule {
    const char* name;
    std::optional<double> practiceAtS;
    bool everyRace = false;
};
// A parent starts it from the corner: before the day's first race, half-way through the ten
// minutes, or as the day's last race, when the corner shows the day's answers too.
constexpr Schedule ladderAlone{"ladder alone", std::nullopt};
constexpr Schedule practices[] = {
    {"practice first", 0.0}, {"practice half-way", 300.0}, {"practice last", 540.0}};
constexpr Schedule bound{"every race practice", 0.0, true};

struct Reached {
    int session;
    double minutes;
    int questions;
    double recalledAWeekOn; // the share of the level's facts recalled a week after
};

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
    Simulation(const Learner& learner, int level, const Schedule& schedule, unsigned seed)
        : child_(learner, seed), level_(level), practiceAtS_(schedule.practiceAtS),
          db_(dir_.file("maths.sqlite")), timers_([this] { return now_; }),
          platform_(HeadlessOptions{dir_.path().string(), dir_.path().string(), {}, seed}),
          everyRace_(schedule.everyRace), race_(db_, timers_, platform_, view_, colours_) {
        db_.loadDB();
        db_.insertUser(player, "user_blue_slow_car");
    }

    // How long until every fact of the level's tables is known, looked at after each race:
    // the session it happens in, the minutes raced and the questions answered until then.
    // A child who never gets there stops at sessionCap.
    Reached untilAllKnown() {
        for (int session = 1; session <= sessionCap; ++session) {
            if (raceSession(true)) {
                return {session, (playedS_ + secondsOnClock()) / 60, questions_,
                        recalledAt(psychNow() + weekS * h)};
            }
            nextDay();
        }
        return {sessionCap, playedS_ / 60, questions_, recalledAt(psychBase_ + weekS * h)};
    }

    // What the corner's rule cannot see: after `sessions` sessions, the share of the level's
    // facts the model says the child recalls at the start of the next day's session.
    double recalledNextDay(int sessions) {
        for (int session = 1; session <= sessions; ++session) {
            raceSession(false);
            nextDay();
        }
        return recalledAt(psychBase_);
    }

  private:
    static constexpr const char* player = "Sim";

    // The model's mean chance of recall over the level's facts at a psychological time.
    double recalledAt(double psychS) {
        double sum = 0;
        int facts = 0;
        for (const int table : levelTables(level_)) {
            for (int m = 1; m <= factsPerSide; ++m) {
                sum += Child::recallChance(child_.activation(traces_[{table, m}], psychS));
                ++facts;
            }
        }
        return sum / facts;
    }

    void nextDay() {
        playedS_ += secondsOnClock();
        psychBase_ += secondsOnClock() + dayS * h;
        sessionStartMs_ = now_;
    }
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

    // Races until the ten-minute notice comes, then goes home, which ends the allowance;
    // with `untilKnown`, only until every fact is known at the end of a race, and says so.
    bool raceSession(bool untilKnown) {
        bool practised = !practiceAtS_;
        while (true) {
            // The corner offers it once the child has answers: not before a first race ever.
            const bool now = (!practised || everyRace_) && practiceAtS_ &&
                             secondsOnClock() >= *practiceAtS_ && questions_ > 0;
            practised = practised || now;
            race_.setRace(player, level_, now ? RaceType::Practice : ladderRace());
            race_.reloadScene();
            race_.createAlert();
            race_.onGoRelease();
            if (race_.phase() == RacePhase::StartPanel) {
                race_.onPlayGameRelease();
            }
            if (race_.phase() == RacePhase::AllowanceNotice) {
                db_.resetGameTimer(player);
                return false;
            }
            while (race_.phase() == RacePhase::Running) {
                answer();
            }
            if (untilKnown && allKnown()) {
                return true;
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
        ++questions_;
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
    std::optional<double> practiceAtS_;
    test::TempDir dir_;
    Database db_;
    std::uint64_t now_ = 0, sessionStartMs_ = 0;
    double psychBase_ = 0, playedS_ = 0;
    int questions_ = 0;
    Timers timers_;
    HeadlessPlatform platform_;
    ColourCursor colours_;
    bench::SilentView view_;
    bool everyRace_;
    RaceState race_;
    std::map<std::pair<int, int>, Trace> traces_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2.0;
}

struct Row {
    double sessions, minutes, questions, recalled;
    std::vector<double> eachSessions;
};

Row run(const Learner& learner, int level, const Schedule& schedule, int children) {
    std::vector<double> sessions, minutes, questions, recalled;
    for (int i = 0; i < children; ++i) {
        const auto seed = static_cast<unsigned>(1000 * level + i + 1);
        const Reached r = Simulation(learner, level, schedule, seed).untilAllKnown();
        sessions.push_back(r.session);
        minutes.push_back(r.minutes);
        questions.push_back(r.questions);
        recalled.push_back(r.recalledAWeekOn);
    }
    return {median(sessions), median(minutes), median(questions), median(recalled), sessions};
}

// The share of children done within the goal: two thirds of the ladder's median sessions.
double withinGoal(const Row& alone, const Row& with) {
    const auto done = std::count_if(with.eachSessions.begin(), with.eachSessions.end(),
                                    [&](double s) { return s <= alone.sessions * 2 / 3; });
    return 100.0 * static_cast<double>(done) / static_cast<double>(with.eachSessions.size());
}

void printRow(const Learner& learner, int level, const Schedule& schedule, const Row& alone,
              const Row& with) {
    std::printf("| %s | %s | %s | %.1f | %.1f | %.2f | %.0f%% | %.1f | %.1f | %.2f | %.0f | %.0f "
                "| %.2f | %.0f%% | %.0f%% |\n",
                learner.name, levelLabel(level).c_str(), schedule.name, alone.sessions,
                with.sessions, with.sessions / alone.sessions, withinGoal(alone, with),
                alone.minutes, with.minutes, with.minutes / alone.minutes, alone.questions,
                with.questions, with.questions / alone.questions, 100 * alone.recalled,
                100 * with.recalled);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    const int children = argc > 1 ? std::max(1, std::atoi(argv[1])) : 12;
    const char* header =
        "| learner | level | practice | sessions: ladder alone | with practice | ratio | "
        "children within the goal | minutes: ladder alone | with practice | ratio | questions: "
        "ladder alone | with practice | ratio | recalled a week on: ladder alone | with "
        "practice |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    std::printf("%s", header);
    bool allMet = true;
    std::vector<std::pair<const Learner*, int>> rows;
    std::vector<Row> alones;
    for (const Learner& learner : learners) {
        for (const int level : {7, 16}) {
            const Row alone = run(learner, level, ladderAlone, children);
            rows.emplace_back(&learner, level);
            alones.push_back(alone);
            for (const Schedule& schedule : practices) {
                const Row with = run(learner, level, schedule, children);
                allMet = allMet && with.sessions / alone.sessions <= 2.0 / 3;
                printRow(learner, level, schedule, alone, with);
            }
        }
    }
    std::printf("\nmedians of %d simulated children per row (cap %d sessions); recalled a week "
                "on: the model's mean chance of recall over the level's facts a week after the "
                "race that made them all known (median). The goal, sessions with practice <= "
                "0.67 of the ladder's alone, is %s; children within the goal: the share done in "
                "as few sessions\n\n",
                children, sessionCap, allMet ? "met in every row" : "missed in some rows");

    std::printf("A bound, not a schedule the corner allows: every race a practice race\n\n%s",
                header);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        printRow(*rows[i].first, rows[i].second, bound, alones[i],
                 run(*rows[i].first, rows[i].second, bound, children));
    }

    std::printf("\n| learner | level | recalled the day after session %d: ladder alone |",
                retentionAfter);
    for (const Schedule& schedule : practices) {
        std::printf(" %s |", schedule.name);
    }
    std::printf(" %s (bound) |\n|---|---|---|---|---|---|---|\n", bound.name);
    for (const auto& [learner, level] : rows) {
        std::printf("| %s | %s |", learner->name, levelLabel(level).c_str());
        const auto recalled = [&](const Schedule& schedule) {
            double sum = 0;
            for (int i = 0; i < children; ++i) {
                const auto seed = static_cast<unsigned>(1000 * level + i + 1);
                sum += Simulation(*learner, level, schedule, seed).recalledNextDay(retentionAfter);
            }
            return 100 * sum / children;
        };
        std::printf(" %.0f%% |", recalled(ladderAlone));
        for (const Schedule& schedule : practices) {
            std::printf(" %.0f%% |", recalled(schedule));
        }
        std::printf(" %.0f%% |\n", recalled(bound));
        std::fflush(stdout);
    }
    return 0;
}
