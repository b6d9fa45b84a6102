#pragma once
// SDL_mixer's functions, looked up when the game first needs sound rather than loaded with
// the program: the mixer brings some thirty libraries of its own (decoders, sound servers),
// and loading them held back the first frame. The browser build links it in.

#include <SDL_mixer.h>

#include <string>

namespace tgp {

#define TGP_MIXER_FUNCTIONS(X)                                                                     \
    X(Mix_OpenAudio)                                                                               \
    X(Mix_CloseAudio)                                                                              \
    X(Mix_Quit)                                                                                    \
    X(Mix_AllocateChannels)                                                                        \
    X(Mix_ReserveChannels)                                                                         \
    X(Mix_LoadWAV_RW)                                                                              \
    X(Mix_FreeChunk)                                                                               \
    X(Mix_PlayChannelTimed)                                                                        \
    X(Mix_HaltChannel)                                                                             \
    X(Mix_Volume)                                                                                  \
    X(Mix_LoadMUS_RW)                                                                              \
    X(Mix_FreeMusic)                                                                               \
    X(Mix_PlayMusic)                                                                               \
    X(Mix_HaltMusic)                                                                               \
    X(Mix_VolumeMusic)

struct MixerLibrary {
#define TGP_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    TGP_MIXER_FUNCTIONS(TGP_MIXER_POINTER)
#undef TGP_MIXER_POINTER
};

// All of the functions, or false with why. The library stays loaded to the end.
bool loadMixer(MixerLibrary& mixer, std::string& why);

} // namespace tgp
