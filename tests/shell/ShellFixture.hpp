#pragma once
// The shell's services on the headless platform, without the game's screens: for tests
// that drive the scene manager, sound and factory with small screens of their own.

#include "platform/Analytics.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/Scene.hpp"
#include "shell/Timers.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"
#include "shell/sound.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

namespace tgp::test {

class ShellFixture : public ::testing::Test {
  protected:
    TempDir package;
    TempDir documents;
    HeadlessPlatform platform{{package.path().string(), documents.path().string()}};
    RecordingAnalytics analytics;
    Conf conf = Conf::forDevice(platform.device());
    Images images{platform, conf.imageSuffix};
    Timers timers{[this] { return platform.nowMs(); }};
    Sound sound{platform};
    Trace trace{false, [this] { return platform.nowMs(); }};
    Context ctx{platform, analytics, conf, images, timers, sound, trace};
    SceneManager scenes{ctx};

    ShellFixture() { ctx.scenes = &scenes; }

    // Runs the manager forward millisecond by millisecond, as the loop would.
    void advance(std::uint64_t ms) {
        scenes.applyPending();
        for (std::uint64_t i = 0; i < ms; ++i) {
            platform.advance(1);
            timers.runDue();
            scenes.applyPending();
        }
    }
    bool touch(TouchPhase phase, float x, float y) { return scenes.deliverTouch({0, phase, x, y}); }
    void tap(float x, float y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    // A valid PNG header of the given size is all the headless platform reads.
    void writePng(const std::string& path, int w = 4, int h = 4) const;
    void writeFile(const std::string& path, const std::string& content) const;
};

} // namespace tgp::test
