#include "shell/sound.hpp"

#include "platform/Analytics.hpp"
#include "platform/Audio.hpp"
#include "shell/Context.hpp"
#include "shell/Layout.hpp"
#include "shell/factory.hpp"

namespace tgp {

std::string soundPath(const std::string& name) {
    return "audio/" + name + ".wav";
}

Sound::Sound(Audio& audio) : audio_(audio) {
    audio_.setChannelVolume(MUSIC_CHANNEL, 1); // never saved: every run starts with sound
}

void Sound::playSound(const std::string& name) {
    if (audio_.channelVolume(MUSIC_CHANNEL) == 1.0f) {
        audio_.playEffect(soundPath(name));
    }
}

void Sound::playBackgroundSound(const std::string& name) {
    // Started even while muted: channel 1's volume keeps it silent until unmuted.
    audio_.playStream(soundPath(name), MUSIC_CHANNEL);
    tunePlaying_ = true;
}

void Sound::playBackgroundSoundMute() {
    if (tunePlaying_) {
        audio_.stopChannel(MUSIC_CHANNEL);
        tunePlaying_ = false;
    }
}

int Sound::getMuteStatus() const {
    return audio_.channelVolume(MUSIC_CHANNEL) == 1.0f ? 1 : 0;
}

void Sound::setMuteStatus() {
    audio_.setChannelVolume(MUSIC_CHANNEL, getMuteStatus() ? 0 : 1);
}

namespace {

std::shared_ptr<DisplayObject> buildSoundButton(Context& ctx, Group& parent) {
    if (const auto leaving = ctx.sound.leavingSoundButton.lock()) {
        leaving->removeSelf();
    }
    if (const auto shown = ctx.sound.soundButton.lock()) {
        if (shown->parent() != &parent && shown->stage() != nullptr) {
            ctx.sound.leavingSoundButton = shown;
        } else {
            shown->removeSelf();
        }
    }
    const SoundButtonPlace& place = ctx.sound.buttonPlace;
    LayoutTable layout;
    buildLayoutFromFile(ctx.folders, place.folder, layout);
    const bool on = ctx.sound.getMuteStatus() == 1;
    auto button = newPicture(ctx, parent, place.folder, layout, place.key,
                             on ? place.key : place.mutedPicture);
    DisplayObject* self = button.get();
    button->setTapHandler([&ctx, self] {
        ctx.analytics.logEvent(ctx.sound.getMuteStatus() == 1 ? "Sound off" : "Sound on");
        ctx.sound.setMuteStatus();
        if (Group* holder = self->parent()) {
            buildSoundButton(ctx, *holder);
        }
    });
    ctx.sound.soundButton = button;
    return button;
}

} // namespace

std::shared_ptr<DisplayObject> createSoundButton(Context& ctx, Group& parent) {
    return buildSoundButton(ctx, parent);
}

} // namespace tgp
