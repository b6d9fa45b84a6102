#pragma once
// What every screen is handed by its manager: the services of the running game.

#include "platform/Platform.hpp"
#include "shell/Catalogue.hpp"

#include <functional>
#include <map>

namespace tgp {

class Analytics;
class Images;
class SceneManager;
class Sound;
class Timers;
class Trace;
struct Conf;
struct Event;

struct Context {
    // One capability of the machine each, so a screen names what it uses.
    Clock& clock;
    Folders& folders;
    Renderer& renderer;
    Input& input;
    Audio& audio;
    System& system;
    Analytics& analytics;
    Conf& conf;
    Images& images;
    Timers& timers;
    Sound& sound;
    Trace& trace;
    SceneManager* scenes = nullptr; // set once the manager exists
    Catalogue words{};              // English until start-up reads the player's language
    // Who waits for the answer of each native alert, by alert id. The loop hands every
    // AlertAnswer event to its entry and then drops the entry.
    std::map<int, std::function<void(const Event&)>> alertHandlers{};

    Context(const Platform& platform, Analytics& analytics, Conf& conf, Images& images,
            Timers& timers, Sound& sound, Trace& trace)
        : clock(platform.clock), folders(platform.folders), renderer(platform.renderer),
          input(platform.input), audio(platform.audio), system(platform.system),
          analytics(analytics), conf(conf), images(images), timers(timers), sound(sound),
          trace(trace) {}
};

} // namespace tgp
