#include "players/profiles.hpp"

#include "platform/Folders.hpp"
#include "players/register.hpp"
#include "shell/loadsave.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace tgp {

namespace {

std::optional<std::string> stringMember(const nlohmann::json& table, const char* key) {
    if (!table.is_object() || !table.contains(key) || !table[key].is_string()) {
        return std::nullopt;
    }
    return table[key].get<std::string>();
}

const UserDetail* findPlayer(const std::vector<UserDetail>& players, const std::string& name) {
    const auto it = std::find_if(players.begin(), players.end(),
                                 [&](const UserDetail& p) { return p.user_name == name; });
    return it == players.end() ? nullptr : &*it;
}

} // namespace

RememberedPlayer loadRememberedPlayer(const Folders& folders) {
    const auto table = loadTable(folders, rememberedPlayerFile);
    if (!table) {
        const std::filesystem::path file =
            std::filesystem::path(folders.documentsDir()) / rememberedPlayerFile;
        return {std::nullopt, std::nullopt, std::filesystem::exists(file)};
    }
    return {stringMember(*table, "user"), stringMember(*table, "image"), true};
}

void saveRememberedPlayer(const Folders& folders, const std::optional<PlayerChoice>& player) {
    nlohmann::json table = nlohmann::json::object();
    if (player) {
        table["user"] = player->name;
        table["image"] = player->image;
    }
    // A failed save leaves the remembered player as it was; nobody is told.
    saveTable(folders, table, rememberedPlayerFile);
}

std::optional<PlayerChoice> SavedData(const Database& db, const Folders& folders,
                                      const std::string& typedName, const std::string& car,
                                      const std::optional<std::string>& previousChangeUser) {
    if (typedName.empty()) {
        return std::nullopt;
    }
    // A taken name is refused by the store; that player simply becomes current.
    db.insertUser(typedName, car);
    // As when choosing a player: only the player who stops being current starts again, so
    // that adding one's own name again does not undo the ten-minute notice.
    if (previousChangeUser && *previousChangeUser != typedName) {
        db.resetGameTimer(*previousChangeUser);
    }
    PlayerChoice added{typedName, car};
    saveRememberedPlayer(folders, added);
    return added;
}

PlayerList::PlayerList(const Database& db) : players_(db.getUsers()) {}

bool PlayerList::userSelection(int direction) {
    const int next = position_ + (direction < 0 ? -1 : 1);
    if (next < 1 || next > count()) {
        return false;
    }
    position_ = next;
    return true;
}

PlayerChoice PlayerList::shown() const {
    if (players_.empty()) {
        return {std::string(placeholderPlayer.userName), std::string(placeholderPlayer.imageName)};
    }
    const UserDetail& p = players_[static_cast<std::size_t>(position_ - 1)];
    return {p.user_name, p.image_name};
}

void confirmChangeUser(const Database& db, const Folders& folders, const PlayerChoice& shown,
                       const std::optional<std::string>& openedFor,
                       const std::optional<std::string>& kept) {
    // Racing time belongs to a sitting: it starts again whenever the player changes.
    if (openedFor) {
        if (shown.name != *openedFor) {
            db.resetGameTimer(*openedFor);
        }
    } else if (kept) {
        if (shown.name != *kept) {
            db.resetGameTimer(*kept);
        }
    } else {
        db.resetGameTimer(shown.name);
    }
    saveRememberedPlayer(folders, shown);
}

bool onDelete(const Database& db, const Folders& folders, const std::string& name) {
    db.deleteUserEntry(name);
    const bool playersRemain = !db.getUsers().empty();
    if (!playersRemain) {
        saveRememberedPlayer(folders, std::nullopt);
    }
    return playersRemain;
}

CurrentPlayer placeholderCurrentPlayer() {
    return {std::string(placeholderPlayer.userName), carPicturePath(placeholderPlayer.imageName)};
}

CurrentPlayer resolveCurrentUser(const Database& db, const CurrentPlayer& before,
                                 const HomeVisit& visit, const RememberedPlayer& remembered) {
    const std::vector<UserDetail> players = db.getUsers();
    if (visit.selectedUser) {
        CurrentPlayer current = before;
        current.name = *visit.selectedUser;
        if (visit.selectedUserImage) {
            current.carPath = carPicturePath(*visit.selectedUserImage);
        }
        return current;
    }
    // A visit that brings no player (back from help, a race's home button) changes nobody.
    if (findPlayer(players, before.name)) {
        return before;
    }
    if (remembered.user) {
        if (const UserDetail* last = findPlayer(players, *remembered.user)) {
            return {last->user_name, carPicturePath(remembered.image.value_or(last->image_name))};
        }
    }
    if (players.empty()) {
        return placeholderCurrentPlayer();
    }
    return {players.back().user_name, carPicturePath(players.back().image_name)};
}

void rememberCurrentPlayer(const Database& db, const Folders& folders, const std::string& current,
                           const RememberedPlayer& remembered) {
    if (isPlaceholder(current) || remembered.user == current ||
        (!remembered.user && remembered.onDisk)) {
        return;
    }
    if (const auto player = db.getUserDetails(current)) {
        saveRememberedPlayer(folders, PlayerChoice{player->user_name, player->image_name});
    }
}

} // namespace tgp
