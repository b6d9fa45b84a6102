#include "questions/levels.hpp"
#include "questions/raceTypes.hpp"
#include "questions/timeformat.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tgp {
namespace {

using ::testing::ElementsAre;

struct LevelCase {
    int level;
    std::vector<int> tables;
    std::string label, suffix, picture, analytics;
};

TEST(Levels, NamesOfSinglesAndGroups) {
    const std::vector<LevelCase> cases{
        {1, {1}, "x1", "1", "X1", "1"},
        {7, {7}, "x7", "7", "X7", "7"},
        {12, {12}, "x12", "12", "X12", "12"},
        {13, {1, 2, 10}, "x 1, 2, 10", "1_2_10", "X1_2_10", "1, 2, 10"},
        {14, {3, 6, 12}, "x 3, 6, 12", "3_6_12", "X3_6_12", "3, 6, 12"},
        {15, {4, 5, 11}, "x 4, 5, 11", "4_5_11", "X4_5_11", "4, 5, 11"},
        {16, {7, 8, 9}, "x 7, 8, 9", "7_8_9", "X7_8_9", "7, 8, 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(levelTables(c.level), c.tables);
        EXPECT_EQ(levelLabel(c.level), c.label);
        EXPECT_EQ(levelSuffix(c.level), c.suffix);
        EXPECT_EQ(levelPictureKey(c.level), c.picture);
        EXPECT_EQ(levelAnalyticsLabel(c.level), c.analytics);
        EXPECT_EQ(isTableGroup(c.level), c.level >= 13);
    }
}

TEST(Levels, OutOfRangeLevelsAreTakenAsTheNearest) {
    EXPECT_EQ(levelSuffix(0), "1");
    EXPECT_EQ(levelSuffix(17), "7_8_9");
}

TEST(RaceTypes, LadderNamesAndMedals) {
    struct Case {
        RaceType type;
        std::string id, shown, medal;
        char letter;
        std::optional<RaceType> next, previous;
    };
    const std::vector<Case> cases{
        {RaceType::InOrder, "InOrder", "In Order", "bronze", 'b', RaceType::Random, std::nullopt},
        {RaceType::Random, "Random", "Random", "silver", 's', RaceType::Missing, RaceType::InOrder},
        {RaceType::Missing, "Missing", "Missing Number", "gold", 'g', std::nullopt,
         RaceType::Random},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const auto& info = raceTypeInfo(c.type);
        EXPECT_EQ(raceTypeId(c.type), c.id);
        EXPECT_EQ(info.shownName, c.shown);
        ASSERT_TRUE(info.medal);
        EXPECT_EQ(medalName(*info.medal), c.medal);
        EXPECT_EQ(medalLetter(*info.medal), c.letter);
        EXPECT_TRUE(info.onLadder);
        EXPECT_EQ(info.questions, QuestionSource::LevelSet);
        EXPECT_EQ(info.answers, AnswerRule::SkipLoses);
        EXPECT_EQ(nextRaceType(c.type), c.next);
        EXPECT_EQ(previousRaceType(c.type), c.previous);
        EXPECT_EQ(parseRaceType(c.id), c.type);
    }
    EXPECT_EQ(parseRaceType("inorder"), std::nullopt);
    EXPECT_EQ(parseRaceType("In Order"), std::nullopt);
}

// The fourth kind of race is a row of its own: off the ladder, it wins nothing, draws the
// child's tricky facts, brings a miss back instead of losing, and has one time.
TEST(RaceTypes, PracticeIsARowOffTheLadder) {
    const RaceTypeInfo& info = raceTypeInfo(RaceType::Practice);
    EXPECT_EQ(raceTypeId(RaceType::Practice), "Practice");
    EXPECT_EQ(parseRaceType("Practice"), RaceType::Practice);
    EXPECT_FALSE(info.onLadder);
    EXPECT_EQ(info.medal, std::nullopt);
    EXPECT_EQ(info.questions, QuestionSource::TrickyFacts);
    EXPECT_EQ(info.answers, AnswerRule::MissReturns);
    EXPECT_FALSE(info.missingNumber);
    EXPECT_EQ(nextRaceType(RaceType::Practice), std::nullopt);
    EXPECT_EQ(previousRaceType(RaceType::Practice), std::nullopt);
    EXPECT_EQ(nextRaceType(RaceType::Missing), std::nullopt) << "the ladder ends at Missing";
    for (int round = 1; round <= roundsPerRaceType; ++round) {
        EXPECT_EQ(getRoundRecord(RaceType::Practice, round).time, 120);
    }
}

TEST(RaceTypes, RoundTablesShareRoundsAndTimes) {
    for (RaceType type : {RaceType::InOrder, RaceType::Random, RaceType::Missing}) {
        EXPECT_EQ(getRoundRecord(type, 1), (RoundRecord{raceTypeId(type), 1, 1, 75}));
        EXPECT_EQ(getRoundRecord(type, 2), (RoundRecord{raceTypeId(type), 2, 1, 60}));
        EXPECT_EQ(getRoundRecord(type, 3), (RoundRecord{raceTypeId(type), 3, 1, 45}));
    }
}

TEST(TimeFormat, ClockAndPopUpForms) {
    struct Case {
        std::int64_t seconds;
        std::string clock, popUp;
    };
    const std::vector<Case> cases{
        {0, "00:00", "0:00"},    {45, "00:45", "0:45"},      {59, "00:59", "0:59"},
        {60, "01:00", "1:00"},   {65, "01:05", "1:05"},      {75, "01:15", "1:15"},
        {605, "10:05", "10:05"}, {6000, "100:00", "100:00"}, {-3, "00:00", "0:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringToTimeFormat(c.seconds), c.clock) << c.seconds;
        EXPECT_EQ(stringToTimeFormatOnPopUp(c.seconds), c.popUp) << c.seconds;
    }
}

} // namespace
} // namespace tgp
