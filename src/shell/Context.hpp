#pragma once
// What every screen is handed by its manager: the services of the running game.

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
};

} // namespace tgp
