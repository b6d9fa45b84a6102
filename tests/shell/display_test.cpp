/*
 * Drives a real Stage with synthetic touches and a headless platform, then checks what was drawn,
 * which handlers ran and who holds a touch. The base fixture builds buttons that append their name
 * to a shared log on release, so the order of the log shows the order of actions. Drawing goes
 * through one recorded frame, whose calls are recognised by picture name. A second fixture adds a
 * scrolling strip of buttons to test how a touch passes from button to strip. The text tests use
 * the same platform for input and measuring.
 */
#include "shell/Display.hpp"

#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tgp {
namespace {

// Stands in for a decoded picture. The source string is what a recorded draw call reports, so a
// unique name is enough to tell pictures apart.
class FakeImage : public Image {
  public:
    explicit FakeImage(std::string source) : source_(std::move(source)) {}
    int pixelWidth() const override { return 10; }
    int pixelHeight() const override { return 10; }
    const std::string& source() const override { return source_; }

  private:
    std::string source_;
};

ImagePtr fake(const std::string& name) {
    return std::make_shared<FakeImage>(name);
}

class DisplayTest : public ::testing::Test {
  protected:
    // Must stay above platform: members are initialised in declaration order, and platform takes
    // its folders from this path.
    test::TempDir dir;
    HeadlessPlatform platform{{dir.path().string(), dir.path().string()}};
    std::shared_ptr<Stage> stage = std::make_shared<Stage>();
    std::vector<std::string> log;
    // Counts runs of the loader lambda in button(), which shows when the over picture is fetched
    // and whether it is fetched again.
    int overLoads = 0;

    // Adds a button whose two picture names derive from its own: "ok" gives "ok_default" and
    // "ok_over". The parent shares ownership with the returned pointer, so a caller may drop the
    // result and the button stays on the stage.
    std::shared_ptr<ImageButton> button(Group& parent, const std::string& name, const Rect& r) {
        auto b = parent.add(std::make_shared<ImageButton>(
            fake(name + "_default"), name + "_default",
            [this, name] {
                ++overLoads;
                return fake(name + "_over");
            },
            name + "_over"));
        b->name = name;
        b->setRect(r);
        b->onRelease = [this, name](ImageButton&) { log.push_back(name); };
        return b;
    }
    // Returns whether anything on the stage took the touch. Events with the same id belong to one
    // finger, so a sequence has to keep its id from Began to Ended.
    bool touch(TouchPhase phase, float x, float y, std::int64_t id = 0) {
        return stage->deliver({id, phase, x, y});
    }
    void tap(float x, float y) {
        touch(TouchPhase::Began, x, y);
        touch(TouchPhase::Ended, x, y);
    }
    // Draws one whole frame and returns the picture names in drawing order, back to front. Objects
    // that are hidden or clipped away leave no entry.
    std::vector<std::string> drawn() {
        platform.beginFrame();
        stage->draw(platform, 0, 0, 1);
        platform.endFrame();
        std::vector<std::string> out;
        for (const auto& call : platform.lastFrame) {
            out.push_back(call.source);
        }
        return out;
    }
};

TEST_F(DisplayTest, ChangesMarkTheStageDirtyOnlyWhenAttached) {
    auto group = std::make_shared<Group>();
    auto pic = group->add(std::make_shared<Picture>(fake("a"), "a"));
    pic->setX(5); // not on the stage yet
    // The flag is cleared before the insert, so what is seen afterwards can come from the insert
    // alone.
    stage->clearDirty();
    stage->insert(group);
    EXPECT_TRUE(stage->dirty());
    stage->clearDirty();
    // x is already 5 from before the insert; setting an equal value must not cost a redraw.
    pic->setX(5); // unchanged
    EXPECT_FALSE(stage->dirty());
    pic->setAlpha(0.5f);
    EXPECT_TRUE(stage->dirty());
    stage->clearDirty();
    // The stage has to be told before the link to it is cut, since afterwards the picture has no
    // stage to mark.
    pic->removeSelf();
    EXPECT_TRUE(stage->dirty());
    EXPECT_EQ(pic->stage(), nullptr);
}

TEST_F(DisplayTest, PositionsAreRelativeToTheirGroup) {
    auto group = stage->add(std::make_shared<Group>());
    group->setPosition(100, 50);
    auto pic = group->add(std::make_shared<Picture>(fake("a"), "a"));
    pic->setRect({10, 20, 30, 40});
    // 100 + 10 across and 50 + 20 down; the size is not affected by the group.
    EXPECT_EQ(pic->screenRect(), (Rect{110, 70, 30, 40}));
    group->setAlpha(0.5f);
    drawn();
    ASSERT_EQ(platform.lastFrame.size(), 1u);
    EXPECT_EQ(platform.lastFrame[0].rect, (Rect{110, 70, 30, 40}));
    // The group's 0.5 reaches the picture, whose own alpha was left alone.
    EXPECT_FLOAT_EQ(platform.lastFrame[0].alpha, 0.5f);
}

TEST_F(DisplayTest, TouchGoesToTheTopmostObjectFirst) {
    auto below = button(*stage, "below", {0, 0, 100, 100});
    auto above = button(*stage, "above", {50, 0, 100, 100});
    // x = 75 lies in both buttons, and the later child wins; x = 25 lies in the lower one alone.
    // Once hidden, the upper button no longer covers the first point.
    tap(75, 50);
    tap(25, 50);
    above->setVisible(false);
    tap(75, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"above", "below", "below"}));
    EXPECT_FALSE(touch(TouchPhase::Began, 300, 300));
}

TEST_F(DisplayTest, HeldButtonShowsItsOverPictureAndActsOnReleaseOverIt) {
    auto b = button(*stage, "ok", {0, 0, 50, 50});
    EXPECT_EQ(drawn(), std::vector<std::string>{"ok_default"});
    EXPECT_EQ(overLoads, 0); // not decoded before it is needed
    touch(TouchPhase::Began, 10, 10);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(drawn(), std::vector<std::string>{"ok_over"});
    touch(TouchPhase::Moved, 200, 10); // off the button: default picture, still held
    EXPECT_FALSE(b->pressed());
    touch(TouchPhase::Moved, 20, 10);
    EXPECT_TRUE(b->pressed());
    touch(TouchPhase::Ended, 20, 10);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(drawn(), std::vector<std::string>{"ok_default"});
    EXPECT_EQ(log, std::vector<std::string>{"ok"});

    touch(TouchPhase::Began, 10, 10);
    EXPECT_EQ(drawn(), std::vector<std::string>{"ok_over"});
    touch(TouchPhase::Ended, 200, 10); // released elsewhere: no action
    EXPECT_EQ(log.size(), 1u);
    // Two presses but one load: the over picture is kept after its first use.
    EXPECT_EQ(overLoads, 1);
}

TEST_F(DisplayTest, HeldButtonKeepsItsTouchOverOtherObjects) {
    auto held = button(*stage, "held", {0, 0, 50, 50});
    auto other = button(*stage, "other", {100, 0, 50, 50});
    int otherPresses = 0;
    other->onPress = [&](ImageButton&) { ++otherPresses; };
    touch(TouchPhase::Began, 10, 10);
    // The press binds touch id 0 to the button. Until release, moves go to that button even when
    // the finger is over another, and the release frees the id.
    EXPECT_EQ(stage->focus(0), held.get());
    touch(TouchPhase::Moved, 120, 10);
    touch(TouchPhase::Ended, 120, 10);
    EXPECT_EQ(otherPresses, 0);
    EXPECT_FALSE(other->pressed());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stage->focus(0), nullptr);
}

TEST_F(DisplayTest, DisabledButtonDoesNothing) {
    auto b = button(*stage, "off", {0, 0, 50, 50});
    b->setEnabled(false);
    tap(10, 10);
    EXPECT_FALSE(b->pressed());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(overLoads, 0);
}

TEST_F(DisplayTest, ReleaseHandlerMayRemoveTheButton) {
    auto b = button(*stage, "gone", {0, 0, 50, 50});
    // Replaces the handler set by button(). With b reset below, the stage holds the last lasting
    // reference, so removeSelf() runs while the button and the closure inside it are still in use.
    // Delivery has to keep the button alive until the handler has returned, and let go of it
    // afterwards.
    b->onRelease = [&](ImageButton& self) {
        self.removeSelf();
        log.push_back("removed");
    };
    std::weak_ptr<ImageButton> weak = b;
    b.reset();
    tap(10, 10);
    EXPECT_EQ(log, std::vector<std::string>{"removed"});
    EXPECT_TRUE(weak.expired());
}

TEST_F(DisplayTest, TapNeedsBeginAndEndOnTheObject) {
    auto pic = stage->add(std::make_shared<Picture>(fake("p"), "p"));
    pic->setRect({0, 0, 50, 50});
    int taps = 0;
    pic->setTapHandler([&] { ++taps; });
    // This one counts. The next pair starts on the picture and ends beside it, the last pair
    // starts beside it and ends on it, and neither is a tap.
    tap(10, 10);
    touch(TouchPhase::Began, 10, 10);
    touch(TouchPhase::Ended, 100, 10);
    touch(TouchPhase::Began, 100, 10);
    touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(taps, 1);
}

TEST_F(DisplayTest, BlockingGroupSwallowsEveryTouch) {
    button(*stage, "beneath", {0, 0, 50, 50});
    auto cover = stage->add(std::make_shared<Group>());
    button(*cover, "onCover", {100, 0, 50, 50});
    // The group has no rectangle of its own, yet it stops touches that miss its children. Those
    // children are still asked first, so the tap at 110 reaches its button while the one at 10 is
    // lost.
    cover->blocksTouches = true;
    tap(10, 10);
    tap(110, 10);
    cover->blocksTouches = false;
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"onCover", "beneath"}));
}

// A window 200 units wide at x = 100 over six buttons, each 80 wide and 100 apart. The content
// ends at 5 * 100 + 80 = 580, and b0 and b1 are in view at scroll 0.
class ScrollAreaTest : public DisplayTest {
  protected:
    std::shared_ptr<ScrollArea> strip;
    std::shared_ptr<ImageButton> first;

    void SetUp() override {
        strip = stage->add(std::make_shared<ScrollArea>());
        strip->setRect({100, 0, 200, 50});
        for (int k = 0; k < 6; ++k) {
            auto b = button(*strip, "b" + std::to_string(k), {k * 100.0f, 0, 80, 50});
            // A drag of more than this many units on the button gives the touch to the strip.
            b->scrollHandoff = 5;
            if (k == 0) {
                first = b;
            }
        }
    }
};

TEST_F(ScrollAreaTest, TapReachesTheButtonInside) {
    tap(110, 10);
    // Scrolling by 100 brings b1, at content x = 100, to the window's left edge, so the same
    // screen point hits another button.
    strip->setScrollX(100);
    tap(110, 10); // now over b1
    EXPECT_EQ(log, (std::vector<std::string>{"b0", "b1"}));
}

TEST_F(ScrollAreaTest, DragTakesTheTouchFromTheButton) {
    touch(TouchPhase::Began, 150, 10);
    EXPECT_TRUE(first->pressed());
    touch(TouchPhase::Moved, 147, 10); // within the threshold: still the button's
    EXPECT_TRUE(first->pressed());
    touch(TouchPhase::Moved, 140, 10);
    EXPECT_FALSE(first->pressed());
    touch(TouchPhase::Moved, 110, 10);
    touch(TouchPhase::Ended, 110, 10);
    EXPECT_TRUE(log.empty());
    // The strip takes over at 140 and the finger ends at 110, which makes 30; measured from the
    // press at 150 it would be 40.
    EXPECT_FLOAT_EQ(strip->scrollX(), 30); // from the handoff point, without a jump
}

TEST_F(ScrollAreaTest, VerticalMovementAlsoHandsOff) {
    // The finger moves 10 units down, past the threshold of 5, and is still within b0 when lifted.
    // The button lost the touch, so its release handler does not run.
    touch(TouchPhase::Began, 150, 10);
    touch(TouchPhase::Moved, 150, 20);
    touch(TouchPhase::Ended, 150, 20);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScrollAreaTest, ScrollIsClampedToContentPlusPaddings) {
    // Content runs to 580: 580 - 200 wide window.
    strip->setScrollX(10000);
    EXPECT_FLOAT_EQ(strip->scrollX(), 380);
    strip->setScrollX(-50);
    EXPECT_FLOAT_EQ(strip->scrollX(), 0);
    // Padding adds to the content width: 580 - 220 - 200 = 160. With -1000 the range would be
    // negative, and it is held at 0. A new padding is seen here through the next setScrollX().
    strip->rightPadding = -220; // stops short of the content's end
    strip->setScrollX(10000);
    EXPECT_FLOAT_EQ(strip->scrollX(), 160);
    strip->rightPadding = -1000; // nothing left to scroll
    strip->setScrollX(10000);
    EXPECT_FLOAT_EQ(strip->scrollX(), 0);
}

TEST_F(ScrollAreaTest, ContentOutsideTheWindowIsClippedAndUntouchable) {
    tap(350, 10); // b2 would be at 300..380 unclipped
    EXPECT_TRUE(log.empty());
    const auto shown = drawn();
    // The window covers screen x from 100 to 300; b2 starts exactly at 300 and so is not drawn.
    EXPECT_EQ(shown, (std::vector<std::string>{"b0_default", "b1_default"}));
}

TEST_F(DisplayTest, TextFieldTakesTextInputWhileFocused) {
    // One platform object fills three separate constructor parameters.
    auto field = stage->add(std::make_shared<TextField>(platform, platform, platform, TextStyle{}));
    field->setRect({0, 0, 100, 30});
    // What onChange returns becomes the text. The cut counts bytes, and the accented letter takes
    // two: "Zo" plus 2 plus "yyy" makes 7 bytes, cut to 5, which leaves one y.
    field->onChange = [](const std::string& t) { return t.substr(0, 5); };
    tap(10, 10);
    EXPECT_TRUE(field->focused());
    EXPECT_TRUE(platform.textInputActive);
    EXPECT_EQ(stage->textInputTarget, field.get());
    field->handleTextInput("Zo");
    field->handleTextInput("\xC3\xA9");
    field->handleTextInput("yyy");
    EXPECT_EQ(field->text(), "Zo\xC3\xA9y"); // cut by onChange
    field->handleBackspace();
    // The first backspace took the y; this one must take both bytes of the accented letter, or
    // half a UTF-8 sequence would remain.
    field->handleBackspace();
    EXPECT_EQ(field->text(), "Zo");
    field->handleReturn();
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(platform.textInputActive);
    EXPECT_EQ(stage->textInputTarget, nullptr);
    EXPECT_EQ(field->text(), "Zo");
}

TEST_F(DisplayTest, DestroyedTextFieldStopsTextInput) {
    auto field = stage->add(std::make_shared<TextField>(platform, platform, platform, TextStyle{}));
    field->setRect({0, 0, 100, 30});
    field->focus();
    EXPECT_TRUE(platform.textInputActive);
    field->removeSelf();
    // Drops the last reference while the field still has focus. The platform's text input has to
    // end with it, and the stage must not be left pointing at a destroyed field.
    field.reset();
    EXPECT_FALSE(platform.textInputActive);
    EXPECT_EQ(stage->textInputTarget, nullptr);
}

TEST_F(DisplayTest, TextTakesTheSizeItRendersAt) {
    TextStyle style{"Helvetica", 10};
    auto text = stage->add(std::make_shared<Text>(platform, "ab\ncd", style));
    float w = 0, h = 0;
    platform.measureText("ab\ncd", style, w, h);
    EXPECT_FLOAT_EQ(text->width(), w);
    EXPECT_FLOAT_EQ(text->height(), h);
    stage->clearDirty();
    text->setText("longer text");
    EXPECT_TRUE(stage->dirty());
    EXPECT_GT(text->width(), w);
    // For text, the recorded source is the string itself.
    EXPECT_EQ(drawn(), std::vector<std::string>{"longer text"});
}

} // namespace
} // namespace tgp
