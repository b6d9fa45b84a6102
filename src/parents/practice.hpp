#pragma once
// The questions of a practice race, drawn from what one child's answers say of each fact:
// the facts most worth practising first, with a few the child knows, so the race also has
// its easy wins. Nothing here draws or touches the records file.

#include "parents/mastery.hpp"
#include "questions/questionSets.hpp"

#include <cstddef>
#include <vector>

namespace tgp {

class Clock;

namespace practice {
inline constexpr std::size_t questions = 12;
// Known facts mixed in, asked first and then every fourth question.
inline constexpr std::size_t knownMixed = 3;
inline constexpr std::size_t knownEvery = 4;
// A fact missed, right only at the second tap, or right but slower than the corner's mark
// comes back after this many other questions, at most this many times.
inline constexpr std::size_t returnGap = 2;
inline constexpr int returnsPerFact = 2;
} // namespace practice

// Twelve facts in the order asked, as normal questions ("8 x 7 ="). Learning facts come
// first, then slow ones, then facts not yet seen of the tables the child has raced; facts
// too soon to say, then known ones, fill the places kept for them, or any places left. A
// child with no answers yet practises the first group of tables, 1, 2 and 10.
std::vector<QuestionRecord> practiceQuestions(const FactGrid& grid, Clock& random);

} // namespace tgp
