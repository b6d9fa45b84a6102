#pragma once
// SDL_mixer: effects on any free channel, the tune streamed from its file. Without an
// audio device the game runs silently. The device opens once the first frame is on show
// (a sound server may take a while to answer), or when a sound is wanted sooner; a tune
// asked for before that starts then.

#include "platform/Audio.hpp"
#include "platform/sdl/MixerLibrary.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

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

    // Opens the device now if it has not tried yet.
    void openAudio();
    // False when no audio device opened; the game then runs silently.
    bool audioAvailable() {
        openAudio();
        return audio_;
    }

  private:
    void open();
    Mix_Chunk* loadChunk(const std::string& path) const;
    void releaseChunk(int channel);
    void stopStream();
    bool validChannel(int channel) const;

    const Folders& folders_;
    MixerLibrary mix_;
    bool tried_ = false;
    bool audio_ = false;
    struct Stream {
        std::string path;
        int channel;
    };
    std::optional<Stream> waitingStream_; // asked for before the device opened
    std::vector<Mix_Chunk*> chunks_;      // per mixer channel: what it plays or last played
    std::map<int, float> volumes_;
    Mix_Music* music_ = nullptr; // the tune, streamed
    int streamChannel_ = -1;     // the channel whose volume the tune follows
};

} // namespace tgp
