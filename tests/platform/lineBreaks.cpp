// Where lines may break, shown as "|" in the text.

#include "platform/lineBreaks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tgp {
namespace {

std::string marked(const std::string& text) {
    const std::vector<CodePoint> points = decodeUtf8(text);
    std::string out;
    std::size_t next = 0;
    const std::vector<std::size_t> breaks = lineBreaks(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (next < breaks.size() && breaks[next] == i) {
            out += '|';
            ++next;
        }
        out += text.substr(points[i].from, points[i].to - points[i].from);
    }
    return out;
}

TEST(LineBreaks, BreakAfterSpacesAndBetweenIdeographsButNotBeforeClosingPunctuation) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Race me", "Race |me"},
        {"Try  again!", "Try  |again!"},
        {"七乘八", "七|乘|八"},
        {"七乘八等于五十六。", "七|乘|八|等|于|五|十|六。"}, // the full stop stays
        {"太棒了！再来一次。", "太|棒|了！|再|来|一|次。"},  // and so does "!"
        {"你好，小明", "你|好，|小|明"},                     // and the comma
        {"「加油」吧", "「加|油」|吧"},                      // opening with the next
        {"第3轮", "第|3|轮"},                                // digits among ideographs
        {"选择 乘法表", "选|择 |乘|法|表"},
        {"がんばって！", "が|ん|ばっ|て！"}, // small kana stay too
        {"ラーメン", "ラー|メ|ン"},          // as does the long vowel
        {"사과 먹자", "사|과 |먹|자"},
        {"नेहा जीती", "नेहा |जीती"}, // other scripts: spaces only
    };
    for (const auto& [text, breaks] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(marked(text), breaks);
    }
}

} // namespace
} // namespace tgp
