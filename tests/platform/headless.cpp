/*
 * Drives the display-free platform directly: a test queues input, scripts random numbers or issues
 * draw and sound calls, then reads the public records the platform keeps, such as alerts,
 * lastFrame and streams. The fixture gives each test a fresh platform over two scratch folders of
 * its own, so no state passes from one test to the next. Time is virtual and the tests move it
 * through waitEvent and advance, which lets the expected times be exact.
 */
#include "platform/headless/HeadlessPlatform.hpp"

#include "scratch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace tgp {
namespace {

// Members are built in the order declared, so both folders exist before the platform takes their
// paths. They are destroyed in reverse, so the platform is gone before its folders are removed.
class HeadlessTest : public ::testing::Test {
  protected:
    test::ScratchDir package;
    test::ScratchDir documents;
    HeadlessPlatform platform{{package.path(), documents.path()}};
};

TEST_F(HeadlessTest, WaitingAdvancesTheVirtualClockOnlyWhenNothingIsQueued) {
    Event e;
    // Nothing is queued, so the wait fails after spending its full 250 ms on the clock at once.
    EXPECT_FALSE(platform.waitEvent(e, 250));
    EXPECT_EQ(platform.nowMs(), 250u);

    // Two events of different kinds, to show that they come out in the order they went in.
    platform.pushTouch(TouchPhase::Began, 10, 20, 3);
    platform.pushKey(Event::Kind::KeyReturn);
    ASSERT_TRUE(platform.waitEvent(e, 1000));
    EXPECT_EQ(e.kind, Event::Kind::Touch);
    EXPECT_EQ(e.touch.id, 3);
    EXPECT_EQ(e.touch.x, 10);
    ASSERT_TRUE(platform.waitEvent(e, 1000));
    EXPECT_EQ(e.kind, Event::Kind::KeyReturn);
    EXPECT_EQ(platform.nowMs(), 250u) << "a queued event is taken without waiting";

    // Waiting forever with an empty queue would hang a test; it returns at once instead.
    EXPECT_FALSE(platform.waitEvent(e, -1));
    EXPECT_EQ(platform.nowMs(), 250u);
    platform.advance(5000);
    // The clock stands at 250 + 5000 = 5250 ms, which counts as 5 whole seconds.
    EXPECT_EQ(platform.unixSeconds(), platform.unixBase + 5);
}

TEST_F(HeadlessTest, AlertsAreRecordedAndAnsweredAsEvents) {
    const int first = platform.showAlert("Rate", "Enjoying it?", {"Yes", "Later", "No"});
    const int second = platform.showAlert("Again", "", {"OK"});
    EXPECT_NE(first, second);
    ASSERT_EQ(platform.alerts.size(), 2u);
    EXPECT_EQ(platform.alerts[0].buttons.size(), 3u);
    EXPECT_TRUE(platform.queueEmpty()) << "nothing answers until the test does";

    // The button index must come back unchanged in the event, together with the id that showAlert
    // returned. The wait of 0 below shows that the answer is queued at once.
    platform.answerAlert(first, 2);
    Event e;
    ASSERT_TRUE(platform.waitEvent(e, 0));
    EXPECT_EQ(e.kind, Event::Kind::AlertAnswer);
    EXPECT_EQ(e.alertId, first);
    EXPECT_EQ(e.buttonIndex, 2);
    EXPECT_EQ(e.action, "clicked");
}

TEST_F(HeadlessTest, ScriptedRandomIsTakenInOrderThenTheSeededEngineResumes) {
    // Built with the same options but never scripted, this one shows what the engine alone would
    // draw.
    HeadlessPlatform same{{package.path(), documents.path()}};
    platform.scriptRandom({4, 1, 9});
    EXPECT_EQ(platform.randomInt(1, 4), 4);
    EXPECT_EQ(platform.randomInt(1, 4), 1);
    // The scripted 9 lies outside 1 to 4. The throw must also use it up: left in the script, it
    // would be out of range for the first draw of the loop below as well.
    EXPECT_THROW(platform.randomInt(1, 4), std::out_of_range);

    // Both engines were seeded alike and the script drew nothing from the engine.
    for (int i = 0; i < 20; ++i) {
        const int v = platform.randomInt(1, 6);
        EXPECT_EQ(v, same.randomInt(1, 6));
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 6);
    }
}

TEST_F(HeadlessTest, PictureSizesComeFromThePngHeader) {
    package.writePng("home/car@2x.png", 37, 21);
    package.writeText("home/broken.png", "not a picture at all, just words");
    package.writeText("home/short.png", "\x89PNG");

    // The "@2x" in the name does not halve anything: the size is the raw 37 × 21 of the file.
    const ImagePtr car = platform.loadImage("home/car@2x.png");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->pixelWidth(), 37);
    EXPECT_EQ(car->pixelHeight(), 21);
    EXPECT_EQ(car->source(), "home/car@2x.png");
    // An absent file, one that is no PNG and one cut off within the signature all give null rather
    // than an exception.
    for (const char* path : {"home/missing.png", "home/broken.png", "home/short.png"}) {
        EXPECT_EQ(platform.loadImage(path), nullptr) << path;
    }
}

TEST_F(HeadlessTest, TextMeasuresFollowSizeLinesAndBox) {
    float w = 0, h = 0;
    platform.measureText("Hello", {"Helvetica", 20}, w, h);
    EXPECT_FLOAT_EQ(w, 5 * 0.55f * 20);
    EXPECT_FLOAT_EQ(h, 1.2f * 20);

    // Code points, not bytes: "é" is two bytes.
    platform.measureText("caf\xc3\xa9\nab", {"Helvetica", 10}, w, h);
    // The widest line sets the width: 4 code points at 5.5 make 22, against 11 for "ab".
    EXPECT_FLOAT_EQ(w, 4 * 5.5f);
    EXPECT_FLOAT_EQ(h, 2 * 12.0f);

    TextStyle boxed{"Helvetica", 10};
    boxed.boxWidth = 60; // ten characters a line
    // The 18 characters wrap into "one two" and "three four". The width reported is the 60 of the
    // box, not the 55 of the longer line.
    platform.measureText("one two three four", boxed, w, h);
    EXPECT_FLOAT_EQ(w, 60);
    EXPECT_FLOAT_EQ(h, 2 * 12.0f);
    boxed.boxHeight = 50;
    platform.measureText("one", boxed, w, h);
    // One line needs 12, so the height of the box decides.
    EXPECT_FLOAT_EQ(h, 50);
}

TEST_F(HeadlessTest, FramesRecordDrawCallsWithinTheClip) {
    platform.setContentSize(480, 320);
    const ImagePtr text = platform.renderText("Go", {"Helvetica", 10});
    platform.beginFrame();
    platform.fillRect({0, 0, 480, 320}, {0, 0, 0, 128});
    // The clip spans 100 to 150 on both axes. The text at x 120 lies within it and is recorded;
    // the one at x 300 lies outside and leaves no record.
    platform.setClip(Rect{100, 100, 50, 50});
    platform.drawImage(*text, {120, 120, 11, 12}, 0.5f);
    platform.drawImage(*text, {300, 120, 11, 12}, 1);
    platform.setClip(std::nullopt);
    EXPECT_TRUE(platform.lastFrame.empty()) << "a frame shows only once presented";
    platform.endFrame();

    ASSERT_EQ(platform.lastFrame.size(), 2u);
    EXPECT_EQ(platform.lastFrame[0].kind, HeadlessPlatform::DrawCall::Kind::Rect);
    EXPECT_EQ(platform.lastFrame[0].color, (Color{0, 0, 0, 128}));
    EXPECT_EQ(platform.lastFrame[1].kind, HeadlessPlatform::DrawCall::Kind::Text);
    EXPECT_EQ(platform.lastFrame[1].source, "Go");
    EXPECT_EQ(platform.lastFrame[1].alpha, 0.5f);
    EXPECT_EQ(platform.framesPresented, 1);
}

TEST_F(HeadlessTest, ScaleAndFoldersFollowTheDevice) {
    HeadlessOptions options{package.path(), documents.path()};
    options.device.screenPixelsW = 1536; // portrait report of a 2048 × 1536 tablet
    options.device.screenPixelsH = 2048;
    HeadlessPlatform tablet(options);
    tablet.setContentSize(480, 300);
    // The wider content area fits by its width: 2048 / 480.
    EXPECT_FLOAT_EQ(tablet.pixelsPerContentUnit(), 2048.0f / 480);
    EXPECT_TRUE(std::filesystem::is_directory(tablet.cachesDir()));
    EXPECT_TRUE(std::filesystem::is_directory(tablet.tempDir()));
}

TEST_F(HeadlessTest, SoundStateIsRecorded) {
    platform.playStream("audio/tune.wav", 1);
    platform.playStream("audio/tune.wav", 1);
    platform.stopChannel(1);
    platform.setChannelVolume(1, 1.5f);
    // Stopping clears playing but keeps the count of starts.
    EXPECT_EQ(platform.streams[1].starts, 2);
    EXPECT_FALSE(platform.streams[1].playing);
    // 1.5 is held to the top of the range.
    EXPECT_EQ(platform.channelVolume(1), 1.0f);
    platform.setChannelVolume(1, 0);
    EXPECT_EQ(platform.channelVolume(1), 0.0f);
    // A channel nobody has set reads full volume, whatever was done to channel 1.
    EXPECT_EQ(platform.channelVolume(2), 1.0f);
}

} // namespace
} // namespace tgp
