/*
 * Makes the answer labels of a question, and the shuffled orders and colours. assignAnswers()
 * draws the correct button, then fills the others with wrong answers from one of two generators,
 * depending on whether the race type hides a number. getRandomOrder() shuffles the list from
 * getOrder(), and getRandomColors() cuts such a shuffle to length. All chance comes from the Clock
 * passed in, so the order of draws affects the results.
 */
#include "questions/answers.hpp"

#include "platform/Clock.hpp"

#include <algorithm>
#include <utility>

namespace tgp {

namespace {

// Both ends can be drawn.
struct Range {
    int low, high;
};

// Wrong answers of a missing-number question by missing multiplier 6..12; 1..5 follow
// one pattern above the multiplier.
constexpr std::array<std::array<Range, 3>, 7> missingRanges{{
    {{{7, 8}, {9, 10}, {1, 5}}},
    {{{8, 9}, {10, 11}, {2, 3}}},
    {{{9, 10}, {11, 12}, {4, 5}}},
    {{{10, 11}, {6, 7}, {1, 8}}},
    {{{11, 12}, {6, 7}, {3, 5}}},
    {{{12, 13}, {8, 9}, {3, 6}}},
    {{{10, 11}, {8, 9}, {4, 7}}},
}};

int draw(Clock& random, Range range) {
    return random.randomInt(range.low, range.high);
}

} // namespace

std::array<int, 3> getRandomNumbers(Clock& random, int a) {
    const int first = draw(random, {a + 1, a + 2});
    const int second = draw(random, {a + 3, a + 5});
    // For a = 3 the draws come from 4..5, 6..8 and 9..18, so they cannot collide. Small answers
    // keep to numbers above, since a - 4 would reach 0 or less for a up to 4.
    if (a <= 5) {
        return {first, second, draw(random, {a + 6, a + 15})};
    }
    int third = 0;
    // Of the ten numbers in a - 4 .. a + 5, just three are ruled out, so a free one exists and the
    // loop can end.
    do {
        third = draw(random, {a - 4, a + 5});
    } while (third == a || third == first || third == second);
    return {first, second, third};
}

std::array<int, 3> getRandomNumbersForMissing(Clock& random, int m) {
    std::array<Range, 3> ranges{{{m + 1, m + 2}, {m + 3, m + 4}, {m + 5, m + 7}}};
    if (m >= 6) {
        // The row is m - 6, and 12 and above share the last. For m = 8 that is row 2: 9..10,
        // 11..12 and 4..5. No row contains its own multiplier, so the correct answer is never
        // drawn as a wrong one.
        ranges = missingRanges[static_cast<std::size_t>(std::min(m, 12) - 6)];
    }
    return {draw(random, ranges[0]), draw(random, ranges[1]), draw(random, ranges[2])};
}

std::vector<int> getOrder(int n) {
    std::vector<int> order;
    for (int i = 1; i <= n; ++i) {
        order.push_back(i);
    }
    return order;
}

std::vector<int> getRandomOrder(Clock& random, int n) {
    std::vector<int> order = getOrder(n);
    // Swapping keeps the list a permutation of 1..n, whatever is drawn. An n of 0 draws nothing
    // and gives an empty list.
    for (int pass = 0; pass < 12; ++pass) {
        for (int i = 1; i <= n; ++i) {
            const int j = random.randomInt(1, n);
            std::swap(order[static_cast<std::size_t>(i - 1)],
                      order[static_cast<std::size_t>(j - 1)]);
        }
    }
    return order;
}

std::vector<std::string> getRandomColors(Clock& random, int count) {
    std::vector<int> order = getRandomOrder(random, colourCount);
    // The clamp means resize() can only shorten the list; growing it would add colours numbered 0.
    order.resize(static_cast<std::size_t>(std::clamp(count, 0, colourCount)));
    std::vector<std::string> colours;
    for (int colour : order) {
        colours.push_back(std::to_string(colour));
    }
    return colours;
}

AnswerChoice assignAnswers(Clock& random, RaceType type, const QuestionRecord& question) {
    AnswerChoice choice;
    choice.correctPosition = random.randomInt(1, answerButtons);
    const int correct = getCorrectAnswer(type, question);
    const bool missing = raceTypeInfo(type).missingNumber;
    // Drawn once and only for ordinary questions, so that a missing-number question uses up no
    // extra random numbers.
    const std::array<int, 3> normalWrong =
        missing ? std::array<int, 3>{} : getRandomNumbers(random, correct);
    std::size_t wrong = 0;
    // `wrong` moves on only at wrong buttons: with the correct one at 2, buttons 1, 3 and 4 take
    // entries 0, 1 and 2. Three entries allow for no more than four buttons.
    for (int button = 1; button <= answerButtons; ++button) {
        int& label = choice.labels[static_cast<std::size_t>(button - 1)];
        if (button == choice.correctPosition) {
            label = correct;
        } else {
            // A missing-number question draws afresh for each wrong button and keeps the
            // result in that button's place.
            label =
                missing ? getRandomNumbersForMissing(random, correct)[wrong] : normalWrong[wrong];
            ++wrong;
        }
    }
    return choice;
}

// Each call shuffles anew, so two calls without advance() between them can give different colours.
std::string ColourCursor::current(Clock& random) const {
    return getRandomColors(random, colourCount)[static_cast<std::size_t>(cursor_ - 1)];
}

std::string ColourCursor::advance(Clock& random) {
    // Keeps the cursor in 1..colourCount: at colourCount the remainder is 0, and it returns to 1.
    cursor_ = cursor_ % colourCount + 1;
    return current(random);
}

} // namespace tgp
