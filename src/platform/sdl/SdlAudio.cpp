#include "platform/sdl/SdlAudio.hpp"

#include "platform/Folders.hpp"
#include "platform/warn.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tgp {

namespace {

// The tune's channel; channel 0 is kept out of the effects' way too so that the game's
// channel numbers are the mixer's.
constexpr int kReservedChannels = 2;
constexpr int kMixerChannels = 16;

#if defined(__linux__) && !defined(__ANDROID__)
void quiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes lines of its own to the terminal for a machine without a sound device before
// SDL hears of it; the game says it once itself. The library stays loaded: SDL opens the
// same one and keeps its handler.
void quietAlsa() {
    if (void* alsa = SDL_LoadObject("libasound.so.2")) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(
                SDL_LoadFunction(alsa, "snd_lib_error_set_handler"))) {
            set(&quiet);
        }
    }
    SDL_ClearError();
}
#else
void quietAlsa() {}
#endif

} // namespace

SdlAudio::SdlAudio(const Folders& folders) : folders_(folders) {}

SdlAudio::~SdlAudio() {
    for (int channel = 0; channel < static_cast<int>(chunks_.size()); ++channel) {
        releaseChunk(channel);
    }
    if (audio_) {
        stopStream();
        mix_.Mix_CloseAudio();
    }
    if (mix_.Mix_Quit != nullptr) {
        mix_.Mix_Quit();
    }
}

void SdlAudio::openAudio() {
    if (tried_) {
        return;
    }
    tried_ = true;
    open();
    if (audio_) {
        for (const auto& [channel, volume] : volumes_) {
            setChannelVolume(channel, volume);
        }
    }
    if (std::optional<Stream> stream = std::exchange(waitingStream_, std::nullopt)) {
        playStream(stream->path, stream->channel);
    }
}

void SdlAudio::open() {
    std::string why;
    if (!loadMixer(mix_, why)) {
        warn("no sound, the game plays on silently: " + why);
        return;
    }
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        warn(std::string("no sound, the game plays on silently: ") + SDL_GetError());
        return;
    }
    if (mix_.Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        warn(std::string("no sound, the game plays on silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    audio_ = true;
    chunks_.assign(static_cast<std::size_t>(mix_.Mix_AllocateChannels(kMixerChannels)), nullptr);
    // Effects played on "any free channel" never take the tune's.
    mix_.Mix_ReserveChannels(kReservedChannels);
}

bool SdlAudio::validChannel(int channel) const {
    return audio_ && channel >= 0 && channel < static_cast<int>(chunks_.size());
}

Mix_Chunk* SdlAudio::loadChunk(const std::string& path) const {
    Mix_Chunk* chunk =
        mix_.Mix_LoadWAV_RW(SDL_RWFromFile((folders_.packageDir() + "/" + path).c_str(), "rb"), 1);
    if (chunk == nullptr) {
        warn("cannot play " + path + ": " + Mix_GetError());
    }
    return chunk;
}

void SdlAudio::releaseChunk(int channel) {
    Mix_Chunk*& chunk = chunks_[static_cast<std::size_t>(channel)];
    if (chunk != nullptr) {
        mix_.Mix_HaltChannel(channel);
        mix_.Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

void SdlAudio::playEffect(const std::string& path) {
    openAudio();
    if (!audio_) {
        return;
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (chunk == nullptr) {
        return;
    }
    const int channel = mix_.Mix_PlayChannelTimed(-1, chunk, 0, -1);
    if (channel < 0) {
        mix_.Mix_FreeChunk(chunk); // every channel busy: this effect is dropped
        return;
    }
    // The channel was free, so what it last played has finished and can go.
    Mix_Chunk*& slot = chunks_[static_cast<std::size_t>(channel)];
    Mix_Chunk* finished = slot;
    slot = chunk;
    if (finished != nullptr) {
        mix_.Mix_FreeChunk(finished);
    }
}

// The tune is streamed from its file rather than decoded whole into memory: it is long,
// and starting it must not hold up the screen that plays it. Its channel's volume is the
// music volume.
void SdlAudio::playStream(const std::string& path, int channel) {
    if (!tried_) {
        waitingStream_ = Stream{path, channel};
        return;
    }
    if (!validChannel(channel)) {
        return;
    }
    stopStream();
    // Told apart by content, not by the name's ending: the browser's copy of the tune keeps
    // its name but is smaller Ogg Vorbis.
    Mix_Music* music =
        mix_.Mix_LoadMUS_RW(SDL_RWFromFile((folders_.packageDir() + "/" + path).c_str(), "rb"), 1);
    if (music == nullptr) {
        warn("cannot play " + path + ": " + Mix_GetError());
        return;
    }
    releaseChunk(channel);
    music_ = music;
    streamChannel_ = channel;
    mix_.Mix_VolumeMusic(static_cast<int>(std::lround(channelVolume(channel) * MIX_MAX_VOLUME)));
    mix_.Mix_PlayMusic(music_, -1);
}

void SdlAudio::stopStream() {
    if (music_ != nullptr) {
        mix_.Mix_HaltMusic();
        mix_.Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    streamChannel_ = -1;
}

void SdlAudio::stopChannel(int channel) {
    if (waitingStream_ && waitingStream_->channel == channel) {
        waitingStream_.reset();
    }
    if (!validChannel(channel)) {
        return;
    }
    if (channel == streamChannel_) {
        stopStream();
    }
    releaseChunk(channel);
}

void SdlAudio::setChannelVolume(int channel, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    volumes_[channel] = volume;
    if (validChannel(channel)) {
        const int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
        mix_.Mix_Volume(channel, level);
        if (channel == streamChannel_) {
            mix_.Mix_VolumeMusic(level);
        }
    }
}

float SdlAudio::channelVolume(int channel) const {
    const auto it = volumes_.find(channel);
    return it == volumes_.end() ? 1.0f : it->second;
}

} // namespace tgp
