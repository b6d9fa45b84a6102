#pragma once
// What the game's screens use beside the engine's services: the records and the
// package's settings. The game owns them and hands them to each screen it registers.

namespace tgp {

class Database;
struct Settings;

struct GameContext {
    Database& db;
    const Settings& settings;
};

} // namespace tgp
