#pragma once
// Answer choices, question orders and colours. Every draw comes from
// Clock::randomInt, so a scripted or seeded platform replays a race exactly.

#include "questions/questionSets.hpp"

#include <array>
#include <string>
#include <vector>

namespace tgp {

class Clock;

inline constexpr int answerButtons = 4;
inline constexpr int colourCount = 5;

struct AnswerChoice {
    int correctPosition = 1;                 // button 1..4
    std::array<int, answerButtons> labels{}; // by button, the first at index 0
};

// The first, second and third wrong answers of a normal question with answer a.
std::array<int, 3> getRandomNumbers(Clock& random, int a);
// Three wrong answers for a missing multiplier m (1..12); for m = 9 the third may equal
// the second.
std::array<int, 3> getRandomNumbersForMissing(Clock& random, int m);
// 1..n shuffled by twelve passes of swaps with a partner from the whole list.
std::vector<int> getRandomOrder(Clock& random, int n);
std::vector<int> getOrder(int n);
// The first count of the colour numbers "1".."5" after a shuffle.
std::vector<std::string> getRandomColors(Clock& random, int count);
AnswerChoice assignAnswers(Clock& random, RaceType type, const QuestionRecord& question);

// Which colour the next question takes. It lives as long as the program, across races,
// so the race screen owns one and hands it to every race.
class ColourCursor {
  public:
    int cursor() const { return cursor_; }
    // The colour the race screen shows when first built, before any question.
    std::string current(Clock& random) const;
    // Moves on by one (5 wraps to 1) and gives the colour of the question being presented.
    std::string advance(Clock& random);

  private:
    int cursor_ = 1;
};

} // namespace tgp
