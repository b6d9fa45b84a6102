#pragma once
// A mixer that plays nothing and remembers what it was asked to play.

#include "platform/Audio.hpp"

#include <map>
#include <vector>

namespace tgp {

class HeadlessAudio : public Audio {
  public:
    void playEffect(const std::string& path) override { effectsPlayed.push_back(path); }
    void playStream(const std::string& path, int channel) override;
    void stopChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    float channelVolume(int channel) const override;

    struct StreamState {
        std::string path;
        bool playing = false;
        int starts = 0;
    };
    std::vector<std::string> effectsPlayed; // every effect that reached the mixer
    std::map<int, StreamState> streams;

  private:
    std::map<int, float> volumes_;
};

} // namespace tgp
