/*
 * Fills the table of mixer functions, from the linked-in library in the browser and by loading the
 * shared library at run time elsewhere. Both ways expand the same function list, so a function
 * added there is covered by both.
 */
#include "platform/sdl/MixerLibrary.hpp"

#include <SDL.h>

namespace tgp {

#ifdef __EMSCRIPTEN__

bool loadMixer(MixerLibrary& mixer, std::string&) {
#define TGP_MIXER_LINKED(name) mixer.name = &::name;
    TGP_MIXER_FUNCTIONS(TGP_MIXER_LINKED)
#undef TGP_MIXER_LINKED
    return true;
}

#else

namespace {
// The name its package installs it under, as the linker would have recorded it.
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";
} // namespace

bool loadMixer(MixerLibrary& mixer, std::string& why) {
    void* library = SDL_LoadObject(kMixerFile);
    if (library == nullptr) {
        why = SDL_GetError();
        return false;
    }
    bool all = true;
#define TGP_MIXER_LOOKUP(name)                                                                     \
    mixer.name = reinterpret_cast<decltype(mixer.name)>(SDL_LoadFunction(library, #name));         \
    all = all && mixer.name != nullptr;
    TGP_MIXER_FUNCTIONS(TGP_MIXER_LOOKUP)
#undef TGP_MIXER_LOOKUP
    if (!all) {
        // The error is copied before the unload can replace it, and the table is emptied so that
        // no pointer leads into the unloaded library.
        why = SDL_GetError();
        mixer = {};
        SDL_UnloadObject(library);
    }
    return all;
}

#endif

} // namespace tgp
