#pragma once
// The player rules behind the player overlays and the home screen: adding, choosing and
// deleting players, whose racing time starts again when the current player changes, and
// how the home screen finds its current player. Only data is touched here (the records
// store and changeUserLayout.json); the screens play the sounds, log the events and move
// on to the next screen.

#include "records/database.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tgp {

class Folders;

inline constexpr const char* rememberedPlayerFile = "changeUserLayout.json";

// A player as the overlays hand it on: the name and the car's image name.
struct PlayerChoice {
    std::string name;
    std::string image;
    bool operator==(const PlayerChoice&) const = default;
};

// The last player chosen or added, as changeUserLayout.json holds it; either may be absent.
struct RememberedPlayer {
    std::optional<std::string> user;
    std::optional<std::string> image;
    bool onDisk = false; // the file is there, whether it could be read or not
};
RememberedPlayer loadRememberedPlayer(const Folders& folders);
// Writes both members, or neither when no player is given.
void saveRememberedPlayer(const Folders& folders, const std::optional<PlayerChoice>& player);

// The add-player overlay's OK. An empty name does nothing and gives nothing; otherwise the
// player is stored (a taken name is kept as it is), the previous player's racing time
// starts again and the added player is remembered. Gives the player to go home with.
std::optional<PlayerChoice> SavedData(const Database& db, const Folders& folders,
                                      const std::string& typedName, const std::string& car,
                                      const std::optional<std::string>& previousChangeUser);

// The change-player overlay's walk through the player list, from its first player; it
// does not wrap.
class PlayerList {
  public:
    PlayerList() = default;
    explicit PlayerList(const Database& db);
    // One step forward (+1) or back (-1); false at either end.
    bool userSelection(int direction);
    // The player shown: the placeholder when the list is empty.
    PlayerChoice shown() const;
    int position() const { return position_; }
    int count() const { return static_cast<int>(players_.size()); }

  private:
    std::vector<UserDetail> players_;
    int position_ = 1;
};

// The change-player overlay's OK for the shown player, with the player it was opened for
// (P, from the home screen) or the player just kept in the delete overlay (K).
void confirmChangeUser(const Database& db, const Folders& folders, const PlayerChoice& shown,
                       const std::optional<std::string>& openedFor,
                       const std::optional<std::string>& kept);

// The delete overlay's Delete. True when players remain; when none does, the remembered
// player is cleared.
bool onDelete(const Database& db, const Folders& folders, const std::string& name);

// What the home screen knows of its current player.
struct CurrentPlayer {
    std::string name;
    std::string carPath; // "home/<car>.png"
    bool operator==(const CurrentPlayer&) const = default;
};
CurrentPlayer placeholderCurrentPlayer();

// What a visit to the home screen brings.
struct HomeVisit {
    std::optional<std::string> selectedUser;
    std::optional<std::string> selectedUserImage; // an image name, not a path
};

// The home screen's rule for its current player on entry: the player the visit brings;
// else the player on show before; else (at start-up, or once that player is deleted) the
// remembered player, the last added, or the placeholder. A remembered player who is no
// longer in the player list is passed over, so a deleted player never comes back.
CurrentPlayer resolveCurrentUser(const Database& db, const CurrentPlayer& before,
                                 const HomeVisit& visit, const RememberedPlayer& remembered);
// Keeps changeUserLayout.json naming the current player, so that the next run starts with
// the player this one ended with. A file that names nobody (damaged, or cleared when the
// last player went) is left as it is, and so is the file while no player can be shown.
void rememberCurrentPlayer(const Database& db, const Folders& folders, const std::string& current,
                           const RememberedPlayer& remembered);

} // namespace tgp
