#pragma once
// Effects, the looping tune on channel 1, and the one mute switch, which is
// channel 1's volume: 1 sound on, 0 muted. Every run starts with sound on.

#include "shell/Display.hpp"

#include <memory>
#include <string>

namespace tgp {

class Audio;
class Analytics;
struct Context;

inline constexpr int MUSIC_CHANNEL = 1;

// Where the game puts its sound button: the layout entry `key` of `folder`, showing the
// picture named as the key while on and mutedPicture while muted.
struct SoundButtonPlace {
    std::string folder;
    std::string key;
    std::string mutedPicture;
};

class Sound {
  public:
    explicit Sound(Audio& audio);
    void playSound(const std::string& name);           // dropped while muted
    void playBackgroundSound(const std::string& name); // from its start, looping
    void playBackgroundSoundMute();                    // stops the tune
    bool tunePlaying() const { return tunePlaying_; }
    int getMuteStatus() const; // 1 on, 0 muted
    void setMuteStatus();      // toggles

    SoundButtonPlace buttonPlace;
    // The one sound button of the program, whichever screen built it last.
    std::weak_ptr<DisplayObject> soundButton;
    // The one the screen that is going built: it stays on show until that screen has gone.
    std::weak_ptr<DisplayObject> leavingSoundButton;

  private:
    Audio& audio_;
    bool tunePlaying_ = false;
};

// "audio/<name>.wav"
std::string soundPath(const std::string& name);

// Builds the shared sound button in `parent` at its place, removing the one shown before. A screen
// builds it as it begins to come on show; the button of a screen still on the stage (the one a
// cross-fade is leaving) stays until the next build, so that the button is on screen
// throughout the change of screen.
std::shared_ptr<DisplayObject> createSoundButton(Context& ctx, Group& parent);

} // namespace tgp
