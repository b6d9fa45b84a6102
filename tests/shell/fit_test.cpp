#include "platform/headless/HeadlessCanvas.hpp"
#include "platform/headless/HeadlessFolders.hpp"
#include "platform/headless/HeadlessSystem.hpp"
#include "shell/fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tgp {
namespace {

// The headless canvas gives every character 0.55 of the size and every line 1.2 of it.
class Fit : public ::testing::Test {
  protected:
    HeadlessFolders folders{"/nonexistent", "/nonexistent"};
    HeadlessSystem system{DeviceInfo{}};
    HeadlessCanvas canvas{folders, system};
};

std::string withoutBreaks(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST_F(Fit, ATextThatFitsIsLeftAsItIs) {
    const FittedText f = fitText(canvas, "Round 1", {"Futura-Medium", 10}, 100, 20);
    EXPECT_EQ(f.text, "Round 1");
    EXPECT_EQ(f.style.size, 10);
    EXPECT_TRUE(f.fits);
}

TEST_F(Fit, ALittleTooWideIsSetSmallerOnOneLine) {
    // 10 characters at 10 units: 55 wide in a box of 50.
    const FittedText f = fitText(canvas, "Manche 1 !", {"Futura-Medium", 10}, 50, 20);
    EXPECT_EQ(f.text, "Manche 1 !");
    EXPECT_LT(f.style.size, 10);
    EXPECT_GE(f.style.size, 7.5f);
}

TEST_F(Fit, AMuchTooWideSentenceBreaksBetweenWordsAndLosesNothing) {
    const std::string text = "Tu as gagné la médaille de bronze !";
    const FittedText f = fitText(canvas, text, {"Futura-Medium", 10}, 60, 40);
    EXPECT_TRUE(f.fits);
    EXPECT_NE(f.text.find('\n'), std::string::npos);
    EXPECT_EQ(withoutBreaks(f.text), text) << "breaks only where spaces were";
    float w = 0, h = 0;
    canvas.measureText(f.text, f.style, w, h);
    EXPECT_LE(w, 60 * 1.01f);
    EXPECT_LE(h, 40 * 1.01f);
}

TEST_F(Fit, ChineseBreaksBetweenCharactersButNotBeforeItsPunctuation) {
    const std::string text = "还想继续比赛吗？"; // 8 characters, the last a question mark
    const FittedText f = fitText(canvas, text, {"Futura-Medium", 10}, 25, 40);
    EXPECT_TRUE(f.fits);
    std::string joined = f.text;
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    EXPECT_EQ(joined, text);
    EXPECT_EQ(f.text.find("\n？"), std::string::npos) << "a line never starts with its mark";
}

TEST_F(Fit, WhatCannotFitEvenAtHalfSizeSaysSo) {
    const FittedText f = fitText(canvas, "WWWWWWWWWWWWWWWWWWWW", {"Futura-Medium", 10}, 20, 10);
    EXPECT_FALSE(f.fits);
    EXPECT_NEAR(f.style.size, 10 * smallestTextScale, 0.01f);
    EXPECT_EQ(f.text, "WWWWWWWWWWWWWWWWWWWW") << "never cut";
}

} // namespace
} // namespace tgp
