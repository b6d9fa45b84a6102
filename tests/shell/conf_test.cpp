#include "shell/conf.hpp"

#include "platform/device.hpp"

#include <gtest/gtest.h>

namespace tgp {
namespace {

struct AreaCase {
    const char* model;
    int w, h;
    float contentW, contentH;
};

class ContentArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ContentArea, FirstMatchingRowDecides) {
    const AreaCase& c = GetParam();
    const Conf conf = Conf::forDevice({c.model, c.w, c.h, "iOS", "GB"});
    EXPECT_EQ(conf.contentWidth, c.contentW);
    EXPECT_EQ(conf.contentHeight, c.contentH);
    EXPECT_FLOAT_EQ(conf.CONTENT_SCALE_X, c.contentW / 570);
    EXPECT_FLOAT_EQ(conf.CONTENT_SCALE_Y, c.contentH / 320);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, ContentArea,
    ::testing::Values(AreaCase{"iPad", 2048, 1536, 480, 300},       // before any iP row
                      AreaCase{"iPad13,1", 2360, 1640, 480, 300},   //
                      AreaCase{"iPhone10,3", 2436, 1125, 520, 320}, // long side over 960
                      AreaCase{"iPhone3,1", 960, 640, 480, 320},    // exactly 960
                      AreaCase{"iPod", 480, 320, 480, 320},         //
                      AreaCase{"iPhone10,3", 1125, 2436, 520, 320}, // portrait: same sides
                      AreaCase{"Desktop", 1140, 640, 480, 310},     // 1.78
                      AreaCase{"Pixel", 1080, 1920, 480, 310},      // portrait 1.78
                      AreaCase{"Nexus", 1720, 1000, 480, 300},      // exactly 1.72
                      AreaCase{"Tab", 1280, 800, 480, 300},         //
                      AreaCase{"ipad", 2048, 1536, 480, 300},       // case counts: by ratio
                      AreaCase{"Unknown", 0, 0, 480, 300}));

TEST(ImageVariant, ThresholdsAtOneAndAHalfAndThree) {
    EXPECT_EQ(imageSuffixFor(1.49f), "");
    EXPECT_EQ(imageSuffixFor(1.5f), "@2x");
    EXPECT_EQ(imageSuffixFor(2.99f), "@2x");
    EXPECT_EQ(imageSuffixFor(3.0f), "@4x");
}

TEST(ImageVariant, PixelsPerUnitIsTheTighterSide) {
    // 1140 / 480 = 2.375 across, 640 / 310 = 2.06 down.
    const Conf desktop = Conf::forDevice({"Desktop", 1140, 640, "Linux", ""});
    EXPECT_FLOAT_EQ(desktop.pixelsPerUnit, 640.0f / 310);
    EXPECT_EQ(desktop.imageSuffix, "@2x");
    const Conf small = Conf::forDevice({"iPhone", 480, 320, "iOS", ""});
    EXPECT_EQ(small.imageSuffix, "");
    const Conf retina = Conf::forDevice({"iPad", 2048, 1536, "iOS", ""});
    EXPECT_EQ(retina.imageSuffix, "@4x");
}

// One choice at start-up, for the largest the window may grow to on its display.
TEST(ImageVariant, ADesktopWindowTakesThePicturesItsDisplayCanShowFullScreen) {
    const DeviceInfo window{"Desktop", 1140, 640, "Linux", ""};
    EXPECT_EQ(Conf::forDevice(window, 3840, 2160).imageSuffix, "@4x"); // 2160 / 310 = 7
    EXPECT_EQ(Conf::forDevice(window, 1920, 1080).imageSuffix, "@4x"); // 3.5
    EXPECT_EQ(Conf::forDevice(window, 1280, 720).imageSuffix, "@2x");  // 2.3
    EXPECT_EQ(Conf::forDevice({"Desktop", 640, 360, "Linux", ""}, 1366, 768).imageSuffix, "@2x");
    EXPECT_EQ(Conf::forDevice({"Desktop", 640, 360, "Linux", ""}).imageSuffix, "");
    // Never fewer pixels than the window itself asks for, nor a different content area.
    const Conf c = Conf::forDevice(window, 800, 450);
    EXPECT_EQ(c.imageSuffix, "@2x");
    EXPECT_EQ(c.contentWidth, 480);
    EXPECT_EQ(c.contentHeight, 310);
}

} // namespace
} // namespace tgp
