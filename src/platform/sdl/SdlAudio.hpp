#pragma once
// SDL_mixer: effects on any free channel, the tune streamed from its file. Without an
// audio device the game runs silently.

#include "platform/Audio.hpp"

#include <map>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;
using Mix_Music = _Mix_Music;

namespace tgp {

class Folders;

class SdlAudio : public Audio {
  public:
    // The sounds come from the package folder.
    explicit SdlAudio(const Folders& folders);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playEffect(const std::string& path) override;
    void playStream(const std::string& path, int channel) override;
    void stopChannel(int channel) override;
    void setChannelVolume(int channel, float volume) override;
    float channelVolume(int channel) const override;

    // False when no audio device opened; the game then runs silently.
    bool audioAvailable() const { return audio_; }

  private:
    void openAudio();
    Mix_Chunk* loadChunk(const std::string& path) const;
    void releaseChunk(int channel);
    void stopStream();
    bool validChannel(int channel) const;

    const Folders& folders_;
    bool audio_ = false;
    std::vector<Mix_Chunk*> chunks_; // per mixer channel: what it plays or last played
    std::map<int, float> volumes_;
    Mix_Music* music_ = nullptr; // the tune, streamed
    int streamChannel_ = -1;     // the channel whose volume the tune follows
};

} // namespace tgp
