#include "ShellFixture.hpp"

#include "shell/Display.hpp"

#include <gmock/gmock.h>

namespace tgp {
namespace {

using ::testing::ElementsAre;

const std::string TUNE = "Background 1_03_mono";

class SoundTest : public test::ShellFixture {
  protected:
    const HeadlessPlatform::StreamState& tune() { return platform.streams[MUSIC_CHANNEL]; }
};

TEST_F(SoundTest, MutingSilencesTheTuneWithoutStoppingIt) {
    sound.playBackgroundSound(TUNE);
    EXPECT_EQ(tune().path, "audio/Background 1_03_mono.wav");
    sound.setMuteStatus();
    EXPECT_EQ(sound.getMuteStatus(), 0);
    EXPECT_EQ(platform.channelVolume(MUSIC_CHANNEL), 0);
    EXPECT_TRUE(tune().playing);
    sound.setMuteStatus();
    EXPECT_EQ(sound.getMuteStatus(), 1);
    EXPECT_TRUE(tune().playing);
    EXPECT_EQ(tune().starts, 1); // resumed where it was, not restarted
}

TEST_F(SoundTest, TuneRestartsFromItsStartEvenWhileMutedAndStopsOnRequest) {
    sound.playBackgroundSound(TUNE);
    sound.setMuteStatus();
    sound.playBackgroundSoundMute();
    EXPECT_FALSE(tune().playing);
    EXPECT_EQ(sound.getMuteStatus(), 0); // stopping is not unmuting
    sound.playBackgroundSound(TUNE);
    EXPECT_TRUE(tune().playing);
    EXPECT_EQ(tune().starts, 2);
}

TEST_F(SoundTest, MutedEffectIsDroppedForGood) {
    sound.playSound("Navbuttons_mono");
    sound.setMuteStatus();
    sound.playSound("Yes_button_mono");
    sound.setMuteStatus();
    sound.playSound("Wrongsticker_02");
    EXPECT_THAT(platform.effectsPlayed,
                ElementsAre("audio/Navbuttons_mono.wav", "audio/Wrongsticker_02.wav"));
}

TEST_F(SoundTest, EveryRunStartsWithSoundOn) {
    platform.setChannelVolume(MUSIC_CHANNEL, 0); // muted when the last run ended
    Sound fresh(platform);
    EXPECT_EQ(fresh.getMuteStatus(), 1);
}

class SoundButtonTest : public SoundTest {
  protected:
    void SetUp() override {
        sound.buttonPlace = {"home", "sound_on_button_default", "sound_muted_button_default"};
        writeFile("home/layout.json", R"({"layout": [
            {"image": "sound_on_button_default", "x": 500, "y": 10, "width": 40, "height": 30}]})");
        writePng("home/sound_on_button_default.png");
        writePng("home/sound_muted_button_default.png");
    }
    Picture* shown() { return dynamic_cast<Picture*>(sound.soundButton.lock().get()); }
    void tapButton() {
        const Rect r = shown()->screenRect();
        tap(r.x + 1, r.y + 1);
    }
    std::shared_ptr<Group> screen = std::make_shared<Group>();
};

TEST_F(SoundButtonTest, TapLogsTogglesAndShowsTheNewState) {
    scenes.stage().insert(screen);
    createSoundButton(ctx, *screen);
    EXPECT_EQ(shown()->path(), "home/sound_on_button_default.png");
    EXPECT_EQ(shown()->rect(), (Rect{500 * conf.CONTENT_SCALE_X, 10 * conf.CONTENT_SCALE_Y,
                                     40 * conf.CONTENT_SCALE_X, 30 * conf.CONTENT_SCALE_Y}));
    tapButton();
    EXPECT_EQ(sound.getMuteStatus(), 0);
    EXPECT_EQ(shown()->path(), "home/sound_muted_button_default.png");
    tapButton();
    EXPECT_EQ(sound.getMuteStatus(), 1);
    EXPECT_EQ(shown()->path(), "home/sound_on_button_default.png");
    EXPECT_THAT(analytics.events, ElementsAre("Sound off", "Sound on"));
    EXPECT_EQ(screen->children().size(), 1u); // rebuilt, never doubled
    EXPECT_TRUE(platform.effectsPlayed.empty());
}

TEST_F(SoundButtonTest, OnlyOneButtonExistsWhicheverScreenBuiltIt) {
    auto other = std::make_shared<Group>();
    createSoundButton(ctx, *screen);
    createSoundButton(ctx, *other);
    EXPECT_TRUE(screen->children().empty());
    ASSERT_EQ(other->children().size(), 1u);
    auto third = std::make_shared<Group>();
    createSoundButton(ctx, *third);
    EXPECT_TRUE(other->children().empty());
    EXPECT_EQ(third->children().front()->rect().x, 500 * conf.CONTENT_SCALE_X);
}

TEST_F(SoundButtonTest, TheLeavingScreensButtonStaysUntilTheNextBuild) {
    scenes.stage().insert(screen); // the screen a cross-fade is leaving, still on the stage
    createSoundButton(ctx, *screen);
    auto arriving = std::make_shared<Group>();
    createSoundButton(ctx, *arriving);
    EXPECT_EQ(screen->children().size(), 1u);
    EXPECT_EQ(arriving->children().size(), 1u);
    EXPECT_EQ(sound.soundButton.lock(), arriving->children().front());
    screen->removeSelf(); // the cross-fade is over
    createSoundButton(ctx, *screen);
    EXPECT_EQ(screen->children().size(), 1u);
    EXPECT_TRUE(arriving->children().empty());
}

} // namespace
} // namespace tgp
