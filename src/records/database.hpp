#pragma once
// The records store: the only SQL in the game. The object holds the path of
// maths.sqlite; every operation opens the file, runs its statements with bound
// values and closes it before returning. A refused statement changes nothing, a failed
// query gives an empty list, and a player or a race that could not be stored is told to
// the store-failure handler (the screen) at that moment.
//
// The file is checked the first time it is opened. One that is damaged, or that cannot
// be opened at all, is never written: the run goes on with records in memory, and
// problem() says so for the home screen. The game's start-up has the check made on
// another thread once the first frame is drawn: the records are read meanwhile, and the
// first write waits for the check's verdict.

#include "platform/words.hpp"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tgp {

// The records' file in the data folder; its name is part of the format.
inline constexpr const char* recordsFileName = "maths.sqlite";

namespace records {
struct RecordsStore;
}

struct GameRecord {
    std::int64_t id = 0;
    std::string user_name;
    std::int64_t score = 0;
    std::int64_t level = 0;
    std::int64_t ispassed = 0;
    std::int64_t finalTime = 0;
    std::int64_t cycle = 0;
    std::int64_t round = 0;
    std::string type;
    std::int64_t roundTime = 0;
    bool operator==(const GameRecord&) const = default;
};

struct UserDetail {
    std::int64_t id = 0;
    std::string user_name;
    std::string image_name;
    std::int64_t status = 0;
    bool operator==(const UserDetail&) const = default;
};

// How adding a player went.
enum class Stored { Yes, NameTaken, Failed };

// What the child's screen says when the records cannot be kept where they live.
inline constexpr const char* kRecordsCannotBeSaved =
    N_("The records cannot be saved here. Today's races are kept until the game closes.");

// What merging another device's records brought in; error says why nothing was.
struct Merged {
    bool merged = false;
    std::string error;
    std::int64_t players = 0, races = 0, answers = 0;
};

// Today's date as the backups are named, YYYY-MM-DD, in local time.
std::string localDate();

class Database {
  public:
    explicit Database(std::string path, std::function<std::string()> today = localDate);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    const std::string& path() const;

    // Hears one short line for the screen each time a player or a race was not stored.
    void setStoreFailureHandler(std::function<void(const std::string&)> handler) {
        onStoreFailure_ = std::move(handler);
    }
    // What a parent should know about the records file, in one line; empty when it is well.
    std::string problem() const;
    // The same as a message of the catalogue, with the name of the copy it may mention.
    const std::string& problemMessage() const { return problem_; }
    const std::string& problemCopy() const { return problemCopy_; }
    // The records file is damaged and a good dated copy of it exists.
    std::optional<std::string> backupToOffer() const;
    // Puts the newest good copy in place of the damaged file, which is kept beside it
    // byte for byte under another name. False when that could not be done.
    bool startFromBackup() const;

    // ---- a family's records carried between devices
    // Every record in one new plain SQLite file, the tables as the records file has them.
    bool saveAllRecords(const std::string& path, std::string& error) const;
    // Merges such a file in by player name, nothing of either side lost: won races kept
    // (best times and trophies come from them), the longer racing time, answers once. A
    // file that is not such records is refused, saying why.
    Merged mergeRecords(const std::string& source) const;

    // ---- operations the game uses
    // Creates the tables where missing, checks the file at the first call, and makes the
    // day's backup of a file that is whole.
    void loadDB() const;
    // loadDB without the wait: the check, and then the day's backup, are left for
    // checksPending() to begin on another thread. The first write waits for the check.
    void loadDBAside() const;
    // True while the check loadDBAside left has no verdict (the first call begins it);
    // false once it has one, and problem() and backupToOffer() say what it found. Cheap;
    // call it from the loop once the first frame is on show.
    bool checksPending() const;
    // The check loadDBAside left has no verdict yet, begun or not.
    bool checkWanted() const { return checkWanted_; }
    // Waits for the day's copy, when one is being made.
    void waitForCopy() const;
    std::vector<UserDetail> getUsers() const;
    std::optional<UserDetail> getUserDetails(const std::string& user) const;
    // The one insert that player creation makes itself; a taken name is no failure.
    Stored insertUser(const std::string& user, const std::string& imageName) const;
    void unlockUserLevel(const std::string& user, std::int64_t level) const;
    std::vector<GameRecord> deleteUserEntry(const std::string& user) const; // always empty
    // True when the won race is stored.
    bool saveGameRecords(const std::string& user, std::int64_t score, std::int64_t level,
                         std::int64_t finalTime, std::int64_t cycle, std::int64_t round,
                         const std::string& type, std::int64_t roundTime) const;
    std::vector<GameRecord> getUsersRecords() const;
    // The last row of getUsersRecords() alone, read without loading the others.
    std::optional<GameRecord> getLastUsersRecord() const;
    std::vector<std::int64_t> getUnlockedRundNummber(const std::string& user, std::int64_t level,
                                                     const std::string& type) const;
    std::vector<std::int64_t> getGameScoreFromRecords(const std::string& user, std::int64_t level,
                                                      std::int64_t round,
                                                      const std::string& type) const;
    std::vector<std::int64_t> getGameTypeLockStatus(const std::string& user, std::int64_t level,
                                                    const std::string& type,
                                                    std::int64_t round) const;
    // No user: every round-3 record of every player.
    std::vector<GameRecord> getTrophyStatus(const std::optional<std::string>& user,
                                            std::int64_t round, const std::string& type,
                                            std::int64_t level) const;
    std::vector<std::int64_t> getBestRoundTime(const std::string& user, std::int64_t level,
                                               const std::string& type) const;
    std::vector<std::int64_t> getRoundNumRepaid(const std::string& user, std::int64_t level,
                                                const std::string& type, std::int64_t round) const;
    std::vector<std::int64_t> getGameTimer(const std::string& user) const;
    std::vector<std::int64_t> getCurrentUserTotalTime(const std::string& user) const;
    // No flag: a new row gets timeFlag 1.
    void setGameTimer(const std::string& user, std::int64_t seconds,
                      std::optional<std::int64_t> flag = std::nullopt) const;
    void resetGameTimer(const std::string& user) const;
    std::vector<std::int64_t> getTenMinutesTimeOver(const std::string& user) const;
    void setTenMinutesTimeOver(const std::string& user, std::int64_t flag) const;

    // ---- operations kept for compatibility; no screen decides anything by them
    std::optional<std::int64_t> getUserTimeStatus(const std::string& user) const;
    std::vector<std::int64_t> getSavegameLevel(const std::string& user) const;
    void updateUserTimeStatus(std::int64_t status, const std::string& user) const;
    std::vector<GameRecord> getUserGameRecords(const std::string& user, std::int64_t level) const;
    std::vector<GameRecord> getFullRecordsOfUser(const std::string& user, std::int64_t level) const;
    std::vector<std::int64_t> getGameTimeFromRecords(const std::string& user, std::int64_t level,
                                                     std::int64_t round,
                                                     const std::string& type) const;
    std::vector<GameRecord> getUserFortrophy() const;
    void deleteBestTimePreviousUser(const std::string& user) const;
    void closeDB() const {}

  private:
    void openRecords(bool aside) const;
    // False when the verdict sent the records to memory.
    bool applyVerdict(const std::string& verdict) const;
    void settleCheck() const;
    void backUp(bool aside) const;
    void storeFailed(const std::string& line) const;
    void useMemory(const std::string& why) const;

    // It shares the records and the once-only report of their trouble.
    friend class AnswerLog;
    std::unique_ptr<records::RecordsStore> store_;
    std::function<std::string()> today_;
    std::function<void(const std::string&)> onStoreFailure_;
    mutable std::string problem_, problemCopy_;
    mutable bool checked_ = false;
    mutable bool damaged_ = false;
    mutable bool checkWanted_ = false;
    mutable bool copyWanted_ = false;
    mutable std::future<std::string> check_;
    // Last, so that a copy under way is waited for before the rest goes.
    mutable std::future<void> backup_;
};

} // namespace tgp
