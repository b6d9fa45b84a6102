// Names in every script a child may type, drawn by the SDL backend with the package's own
// faces and their fallbacks: every letter leaves ink, right-to-left names read the right
// way round, Arabic joins, emoji keep their colours.

#include "platform/bidi.hpp"
#include "platform/sdl/SdlPlatform.hpp"

#include "scratch.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tgp {
namespace {

// What a text leaves on a black frame: per column, how many pixels it lit, and how many of
// them are coloured rather than grey.
struct Ink {
    std::vector<int> columns;
    long total = 0, coloured = 0;
    int width = 0;
};

class ScriptsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    void SetUp() override {
        SdlOptions o;
        o.dataDir = documents.path() + "/data";
        o.packageDir = TGP_ASSET_DIR;
        o.windowW = 960;
        o.windowH = 600;
        o.localeCountry = "GB";
        platform = std::make_unique<SdlPlatform>(o);
        platform->setContentSize(480, 300); // two pixels a unit
    }

    // Draws the name as the home screen does and reads the frame back.
    Ink ink(const std::string& text, const std::string& face = "Futura-Medium",
            float boxWidth = 0) {
        TextStyle style{face, 28, {255, 255, 255, 255}};
        style.boxWidth = boxWidth;
        float w = 0, h = 0;
        const ImagePtr image = platform->renderText(text, style, w, h);
        platform->beginFrame();
        platform->drawImage(*image, {0, 0, w, h}, 1);
        platform->endFrame(); // drawn there, where it is known what changed
        Ink out;
        out.width = image->pixelWidth();
        out.columns.assign(static_cast<std::size_t>(std::max(0, out.width)), 0);
        SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
        const int pw = std::max(1, image->pixelWidth()), ph = std::max(1, image->pixelHeight());
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(pw * ph));
        const SDL_Rect area{0, 0, pw, ph};
        EXPECT_EQ(
            SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), pw * 4),
            0);
        for (int y = 0; y < ph; ++y) {
            for (int x = 0; x < pw; ++x) {
                const std::uint32_t p = pixels[static_cast<std::size_t>(y * pw + x)];
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (std::max({r, g, b}) > 60) {
                    ++out.total;
                    if (x < out.width) {
                        ++out.columns[static_cast<std::size_t>(x)];
                    }
                    out.coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60;
                }
            }
        }
        return out;
    }

    test::ScratchDir documents;
    std::unique_ptr<SdlPlatform> platform;
};

struct NameCase {
    const char* script;
    const char* name;
};

const NameCase NAMES[] = {
    {"Cyrillic", "Жора"},  {"Greek", "Ωμέγα"},    {"Arabic", "سلام"},     {"Hebrew", "שלום"},
    {"Devanagari", "राम"}, {"Chinese", "王小明"}, {"Japanese", "さくら"}, {"Korean", "민준"},
    {"Emoji", "Ana😀"},     {"Latin", "Zoë"},      {"Mixed", "AИB"},
};

// Each letter adds ink of its own: the name drawn without it has less.
TEST_F(ScriptsTest, ANameInEveryScriptInksEveryLetter) {
    for (const NameCase& c : NAMES) {
        SCOPED_TRACE(c.script);
        const std::string name = c.name;
        const long whole = ink(name).total;
        for (const CodePoint& letter : decodeUtf8(name)) {
            SCOPED_TRACE(name.substr(letter.from, letter.to - letter.from));
            const std::string without = name.substr(0, letter.from) + name.substr(letter.to);
            EXPECT_GT(whole, ink(without).total + 20);
        }
    }
}

// The first letter of a Hebrew name stands at its right: drawn as its letters would be
// side by side from right to left, not from left to right.
TEST_F(ScriptsTest, RightToLeftNamesReadFromTheRight) {
    const Ink alef = ink("א"), bet = ink("ב"), word = ink("אב");
    std::vector<int> rightToLeft = bet.columns, leftToRight = alef.columns;
    rightToLeft.insert(rightToLeft.end(), alef.columns.begin(), alef.columns.end());
    leftToRight.insert(leftToRight.end(), bet.columns.begin(), bet.columns.end());
    const auto distance = [&word](const std::vector<int>& expected) {
        long d = 0;
        for (std::size_t x = 0; x < std::max(expected.size(), word.columns.size()); ++x) {
            const int a = x < expected.size() ? expected[x] : 0;
            const int b = x < word.columns.size() ? word.columns[x] : 0;
            d += std::abs(a - b);
        }
        return d;
    };
    EXPECT_LT(distance(rightToLeft), distance(leftToRight) / 2);
    EXPECT_TRUE(readsRightToLeft("שלום Ana"));
    EXPECT_FALSE(readsRightToLeft("Ana שלום"));
}

// Shaped, lam and alef make one narrow sign instead of two letters side by side.
TEST_F(ScriptsTest, ArabicLettersJoin) {
    EXPECT_LT(ink("لا").width, 0.9 * (ink("ل").width + ink("ا").width));
}

TEST_F(ScriptsTest, EmojiKeepTheirColoursAndTheLineItsHeight) {
    EXPECT_GT(ink("😀").coloured, 50);
    float w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    platform->measureText("Ana", {"Futura-Medium", 28}, w1, h1);
    platform->measureText("Ana😀", {"Futura-Medium", 28}, w2, h2);
    EXPECT_GT(w2, w1 + 10);
    EXPECT_NEAR(h2, h1, h1 * 0.1);
}

// What is learnt of a face at one size holds at every other, for each face apart: a
// picture face (emoji) is scaled into the line, a drawn one (Devanagari, whose face says
// its lines are taller than the Latin face's) is as tall as its letters' ink, not its face.
TEST_F(ScriptsTest, FallbackFacesKeepTheirHeightsAtEverySize) {
    for (const float size : {28.0f, 14.0f, 56.0f}) {
        const auto height = [&](const std::string& text) {
            float w = 0, h = 0;
            platform->measureText(text, {"Futura-Medium", size}, w, h);
            return h;
        };
        const float plain = height("Ana"), devanagari = height("Anaन");
        EXPECT_NEAR(height("Ana😀"), plain, plain * 0.1) << size;
        EXPECT_NEAR(devanagari, plain, plain * 0.15f) << size;
        EXPECT_NEAR(height("Anaन😀"), devanagari, plain * 0.1) << size;
        EXPECT_NEAR(height("Ana😀न"), devanagari, plain * 0.1) << size;
    }
}

// Sentences in a box wrap within it, Chinese between its ideographs as it has no spaces,
// and a right-to-left one starts from the right of a box set to the left.
TEST_F(ScriptsTest, BoxedSentencesWrapInEveryScriptAndRightToLeftOnesStartFromTheRight) {
    const auto lines = [&](const std::string& text, float boxWidth) {
        TextStyle style{"Futura-Medium", 28};
        style.boxWidth = boxWidth;
        float w = 0, h = 0, oneW = 0, oneH = 0;
        platform->measureText(text, style, w, h);
        platform->measureText("Ana", {"Futura-Medium", 28}, oneW, oneH);
        return static_cast<int>(std::lround(h / oneH));
    };
    const std::string chinese = "七乘八等于五十六。太棒了！再来一次。";
    const std::string arabic = "هل أنت متأكد أنك تريد حذف هذا اللاعب؟";
    EXPECT_EQ(lines(chinese, 0), 1);
    EXPECT_GE(lines(chinese, 150), 3);
    EXPECT_EQ(lines(arabic, 0), 1);
    EXPECT_GE(lines(arabic, 150), 3);

    // A short line stands at the right of the box, where English in the same box stands at
    // the left.
    const float box = 200;
    for (const auto& [text, fromRight] :
         {std::pair<std::string, bool>{"أحسنت!", true}, {"Well done!", false}}) {
        SCOPED_TRACE(text);
        const Ink drawn = ink(text, "Futura-Medium", box);
        ASSERT_GT(drawn.width, 40);
        const auto inked = [&drawn](int from, int to) {
            int sum = 0;
            for (int x = from; x < to; ++x) {
                sum += drawn.columns[static_cast<std::size_t>(x)];
            }
            return sum;
        };
        const int edge = drawn.width / 4;
        EXPECT_EQ(inked(0, edge) > 0, !fromRight);
        EXPECT_EQ(inked(drawn.width - edge, drawn.width) > 0, fromRight);
    }
}

// A title's Hindi and Chinese letters are drawn from bold faces, as its English ones are.
TEST_F(ScriptsTest, TitlesInHindiAndChineseAreBold) {
    for (const std::string title : {"बधाई हो", "恭喜", "Well done"}) {
        SCOPED_TRACE(title);
        EXPECT_GT(ink(title, "Helvetica-Bold").total, 1.15 * ink(title, "Helvetica").total);
    }
}

TEST(Utf8, MalformedBytesEachComeOutAsOneReplacement) {
    const auto points = decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3z\x80");
    std::vector<char32_t> values;
    for (const CodePoint& c : points) {
        values.push_back(c.value);
    }
    EXPECT_EQ(values, (std::vector<char32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD, 'z', 0xFFFD}));
    EXPECT_EQ(points[3].from, 6u);
    EXPECT_EQ(points[3].to, 10u);
}

} // namespace
} // namespace tgp
