#pragma once
// Sound effects and the looping tune.

#include <string>

namespace tgp {

// Channel 1 is the tune's; effects take any other free channel.
class Audio {
  public:
    virtual ~Audio() = default;
    virtual void playEffect(const std::string& path) = 0;
    virtual void playStream(const std::string& path, int channel) = 0; // loops forever
    virtual void stopChannel(int channel) = 0;
    virtual void setChannelVolume(int channel, float volume) = 0;
    virtual float channelVolume(int channel) const = 0;
};

} // namespace tgp
