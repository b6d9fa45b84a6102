#pragma once
// What every screen is handed by its manager: the services of the running game.

#include <functional>
#include <map>

namespace tgp {

class Platform;
class Analytics;
class Database;
class Images;
class SceneManager;
class Sound;
class Timers;
class Trace;
struct Conf;
struct Settings;
struct Event;

struct Context {
    Platform& platform;
    Analytics& analytics;
    Database& db;
    Conf& conf;
    Images& images;
    Timers& timers;
    Sound& sound;
    Settings& settings;
    Trace& trace;
    SceneManager* scenes = nullptr; // set once the manager exists
    // Who waits for the answer of each native alert, by alert id. The loop hands every
    // AlertAnswer event to its entry and then drops the entry.
    std::map<int, std::function<void(const Event&)>> alertHandlers{};
};

} // namespace tgp
