#include "progression/rules.hpp"

#include "records/database.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>

namespace tgp {
namespace {

constexpr RaceType I = RaceType::InOrder;
constexpr RaceType R = RaceType::Random;
constexpr RaceType M = RaceType::Missing;
constexpr int level = 7;
const std::string anna = "Anna";

class RulesTest : public ::testing::Test {
  protected:
    RulesTest() : db(dir.file("maths.sqlite")) { db.loadDB(); }

    void win(RaceType type, int round, std::int64_t roundTime, int atLevel = level,
             const std::string& player = anna) {
        db.saveGameRecords(player, 12, atLevel, roundTime, 1, round, raceTypeId(type), roundTime);
    }
    void winAll(RaceType type, std::array<std::int64_t, 3> times, int atLevel = level) {
        for (int round = 1; round <= 3; ++round) {
            win(type, round, times[static_cast<std::size_t>(round - 1)], atLevel);
        }
    }
    // The nine cars of the level, race type by race type.
    std::array<bool, 9> openRounds() const {
        std::array<bool, 9> open{};
        std::size_t i = 0;
        for (RaceType type : {I, R, M}) {
            for (int round = 1; round <= 3; ++round) {
                open[i++] = roundOpen(db, anna, level, type, round);
            }
        }
        return open;
    }

    std::optional<Medal> trophyAt(int atLevel, const std::string& player) const {
        const auto medals = levelTrophies(db, player);
        const auto it = medals.find(atLevel);
        return it == medals.end() ? std::nullopt : std::optional(it->second);
    }

    test::TempDir dir;
    Database db;
};

TEST_F(RulesTest, NewPlayerHasOnlyTheFirstRoundOfInOrder) {
    EXPECT_TRUE(raceTypeOpen(db, anna, level, I));
    EXPECT_FALSE(raceTypeOpen(db, anna, level, R));
    EXPECT_FALSE(raceTypeOpen(db, anna, level, M));
    EXPECT_EQ(openRounds(), (std::array<bool, 9>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    for (RaceType type : {I, R, M}) {
        EXPECT_EQ(nextRound(db, anna, level, type), 1);
        EXPECT_EQ(timeLimit(db, anna, level, type), 75);
        EXPECT_FALSE(trophyHeld(db, anna, level, type));
        EXPECT_EQ(bestRoundTime(db, anna, level, type), std::nullopt);
    }
    EXPECT_EQ(trophyAt(level, anna), std::nullopt);
    EXPECT_EQ(racingTimeShown(db, anna), "00:00");
}

TEST_F(RulesTest, LadderOpensRoundByRoundAndTypeByType) {
    win(I, 1, 70);
    EXPECT_EQ(openRounds(), (std::array<bool, 9>{1, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nextRound(db, anna, level, I), 2);
    EXPECT_EQ(timeLimit(db, anna, level, I), 60);

    win(I, 2, 52);
    EXPECT_EQ(openRounds(), (std::array<bool, 9>{1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nextRound(db, anna, level, I), 3);
    EXPECT_EQ(timeLimit(db, anna, level, I), 45);

    win(I, 3, 40);
    EXPECT_TRUE(raceTypeOpen(db, anna, level, R));
    EXPECT_FALSE(raceTypeOpen(db, anna, level, M));
    EXPECT_EQ(openRounds(), (std::array<bool, 9>{1, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(nextRound(db, anna, level, I), 3);
    EXPECT_EQ(timeLimit(db, anna, level, I), 40);
    EXPECT_EQ(trophyAt(level, anna), Medal::Bronze);

    winAll(R, {60, 50, 42});
    EXPECT_TRUE(raceTypeOpen(db, anna, level, M));
    EXPECT_EQ(openRounds(), (std::array<bool, 9>{1, 1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(trophyAt(level, anna), Medal::Silver);

    winAll(M, {61, 55, 44});
    EXPECT_EQ(trophyAt(level, anna), Medal::Gold);
}

TEST_F(RulesTest, TimeToBeatIsTheBestOfAnyRound) {
    winAll(I, {38, 50, 44});
    EXPECT_EQ(bestRoundTime(db, anna, level, I), 38);
    EXPECT_EQ(timeLimit(db, anna, level, I), 38);
}

TEST_F(RulesTest, BestTimeCountsOnlyOnceTheTrophyIsHeldAndNeverWhenZero) {
    win(I, 1, 20);
    win(I, 2, 21);
    EXPECT_EQ(bestRoundTime(db, anna, level, I), 20);
    EXPECT_EQ(timeLimit(db, anna, level, I), 45); // no trophy yet: the round's time

    db.saveGameRecords(anna, 12, 3, 0, 1, 1, "InOrder", 0);
    db.saveGameRecords(anna, 12, 3, 0, 1, 2, "InOrder", 0);
    db.saveGameRecords(anna, 12, 3, 0, 1, 3, "InOrder", 0);
    EXPECT_EQ(timeLimit(db, anna, 3, I), 45);
}

TEST_F(RulesTest, OutcomeByFinalsStored) {
    win(I, 1, 60);
    EXPECT_EQ(raceOutcome(db, anna, level, I), RaceOutcome::ThroughToNextRound);
    win(I, 2, 50);
    EXPECT_EQ(raceOutcome(db, anna, level, I), RaceOutcome::ThroughToNextRound);
    win(I, 3, 40);
    EXPECT_EQ(raceOutcome(db, anna, level, I), RaceOutcome::Trophy);
    win(I, 3, 39);
    EXPECT_EQ(raceOutcome(db, anna, level, I), RaceOutcome::NewRecord);
    EXPECT_EQ(raceOutcome(db, anna, level, R), RaceOutcome::ThroughToNextRound);
}

TEST_F(RulesTest, OtherLevelsAndPlayersNeverCount) {
    winAll(I, {70, 60, 40});
    for (int round = 1; round <= 3; ++round) {
        win(I, round, 30, level + 1, "Ben");
        win(I, round, 30, level + 2);
    }
    EXPECT_FALSE(raceTypeOpen(db, "Ben", level, R));
    EXPECT_FALSE(raceTypeOpen(db, "anna", level, R));
    EXPECT_EQ(nextRound(db, "Ben", level, I), 1);
    EXPECT_EQ(timeLimit(db, anna, level, I), 40);
    EXPECT_EQ(trophyAt(level + 1, anna), std::nullopt);
    EXPECT_EQ(trophyAt(level + 1, "Ben"), Medal::Bronze);
}

TEST_F(RulesTest, EveryLevelsTrophyAtOnce) {
    winAll(M, {61, 55, 44}, level + 1);
    winAll(I, {70, 60, 40}, level + 1);
    winAll(R, {70, 60, 40}, level + 3);
    win(I, 2, 30, level + 4); // no final won: no trophy
    EXPECT_EQ(levelTrophies(db, anna),
              (std::map<int, Medal>{{level + 1, Medal::Gold}, {level + 3, Medal::Silver}}));
    EXPECT_TRUE(levelTrophies(db, "Ben").empty());
}

TEST_F(RulesTest, RacingTimeShownFromTheTimerRow) {
    db.setGameTimer(anna, 605, 1);
    EXPECT_EQ(racingTimeShown(db, anna), "10:05");
    EXPECT_EQ(racingTimeShown(db, "Ben"), "00:00");
}

} // namespace
} // namespace tgp
