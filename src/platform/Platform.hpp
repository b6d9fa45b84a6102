#pragma once
// Every capability of the machine the game runs on, for the code that starts the game and
// hands each part only the ones it uses. Only platform/sdl/ knows SDL; the headless
// backend is all six at once for tests.

#include <concepts>

namespace tgp {

class Clock;
class Folders;
class Renderer;
class Input;
class Audio;
class System;

template <class Backend>
concept EveryCapability =
    std::derived_from<Backend, Clock> && std::derived_from<Backend, Folders> &&
    std::derived_from<Backend, Renderer> && std::derived_from<Backend, Input> &&
    std::derived_from<Backend, Audio> && std::derived_from<Backend, System>;

struct Platform {
    Clock& clock;
    Folders& folders;
    Renderer& renderer;
    Input& input;
    Audio& audio;
    System& system;

    Platform(Clock& c, Folders& f, Renderer& r, Input& i, Audio& a, System& s)
        : clock(c), folders(f), renderer(r), input(i), audio(a), system(s) {}
    // A backend that is every capability in one object stands for all six.
    template <EveryCapability Backend>
    Platform(Backend& all) : Platform(all, all, all, all, all, all) {}
};

} // namespace tgp
