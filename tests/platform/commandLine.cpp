#include "platform/sdl/CommandLine.hpp"

#include <gtest/gtest.h>

namespace tgp {
namespace {

TEST(CommandLine, EveryFlagReachesTheOptions) {
    std::string error;
    const auto line = parseCommandLine(
        {"--data-dir", "/tmp/d", "--device", "iPhone10,3", "--screen", "2436x1125", "--platform",
         "iOS", "--locale", "us", "--window", "800X600", "--renderer", "software", "--trace",
         "--frame-times", "--restore", "/tmp/d/backups/maths-2026-12-01.sqlite"},
        error);
    ASSERT_TRUE(line) << error;
    const SdlOptions& o = line->platform;
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.deviceModel, "iPhone10,3");
    EXPECT_EQ(o.screenW, 2436);
    EXPECT_EQ(o.screenH, 1125);
    EXPECT_EQ(o.platformName, "iOS");
    EXPECT_EQ(o.localeCountry, "US");
    EXPECT_EQ(o.windowW, 800);
    EXPECT_EQ(o.windowH, 600);
    EXPECT_FALSE(o.fitDisplay);
    EXPECT_EQ(o.renderer, RendererChoice::Software);
    EXPECT_TRUE(line->trace);
    EXPECT_TRUE(line->frameTimes);
    EXPECT_FALSE(line->help);
    EXPECT_EQ(line->restore, "/tmp/d/backups/maths-2026-12-01.sqlite");
    EXPECT_FALSE(line->version);
    ASSERT_TRUE(parseCommandLine({"--version"}, error));
    EXPECT_TRUE(parseCommandLine({"--version"}, error)->version);
    const auto headless = parseCommandLine({"--headless", "--script", "journey.script"}, error);
    ASSERT_TRUE(headless) << error;
    EXPECT_TRUE(headless->headless);
    EXPECT_EQ(headless->script, "journey.script");
}

TEST(CommandLine, NoArgumentsKeepTheDefaults) {
    std::string error;
    const auto line = parseCommandLine({}, error);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->platform.windowW, 1140);
    EXPECT_EQ(line->platform.windowH, 640);
    EXPECT_TRUE(line->platform.fitDisplay);
    EXPECT_EQ(line->platform.screenW, 0);
    EXPECT_FALSE(line->platform.localeCountry);
    EXPECT_EQ(line->platform.renderer, RendererChoice::Auto);
    EXPECT_FALSE(line->trace);
    EXPECT_FALSE(line->frameTimes);
    EXPECT_EQ(line->restore, "");
    EXPECT_FALSE(line->headless);
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fullscreen"},
        {"--screen"},
        {"--screen", "1024"},
        {"--screen", "0x768"},
        {"--screen", "-5x3"},
        {"--window", "800x600x2"},
        {"--locale", "GBR"},
        {"--locale", "G1"},
        {"--renderer", "vulkan"},
        {"--data-dir", ""},
        {"--device", "--trace"},
        {"trace"},
        {"--restore"},
        {"--headless"},
        {"--script", "journey.script"},
        {"--headless", "--script"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

} // namespace
} // namespace tgp
