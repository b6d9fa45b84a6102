#pragma once
// The records store: the only SQL in the game. The object holds only the path of
// maths.sqlite; every operation opens the file, runs its statements with bound
// values and closes it before returning. Nothing reports an error to the caller:
// a refused statement changes nothing, a failed query gives an empty list.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tgp {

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

class Database {
  public:
    explicit Database(std::string path);
    const std::string& path() const { return path_; }

    // ---- operations the game uses
    void loadDB() const;
    std::vector<UserDetail> getUsers() const;
    std::optional<UserDetail> getUserDetails(const std::string& user) const;
    // The one insert that player creation makes itself; refused silently for a taken name.
    void insertUser(const std::string& user, const std::string& imageName) const;
    void unlockUserLevel(const std::string& user, std::int64_t level) const;
    std::vector<GameRecord> deleteUserEntry(const std::string& user) const; // always empty
    void saveGameRecords(const std::string& user, std::int64_t score, std::int64_t level,
                         std::int64_t finalTime, std::int64_t cycle, std::int64_t round,
                         const std::string& type, std::int64_t roundTime) const;
    std::vector<GameRecord> getUsersRecords() const;
    // The last row of getUsersRecords() alone, read without loading the others.
    std::optional<GameRecord> getLastUsersRecord() const;
    std::vector<std::int64_t> getUnlockedRundNummber(const std::string& user, std::int64_t level,
                                                     const std::string& type) const;
    std::vector<std::int64_t> getGameScoreFromRecords(const std::string& user,
                                                      std::int64_t level, std::int64_t round,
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
                                                const std::string& type,
                                                std::int64_t round) const;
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
    std::vector<GameRecord> getFullRecordsOfUser(const std::string& user,
                                                 std::int64_t level) const;
    std::vector<std::int64_t> getGameTimeFromRecords(const std::string& user, std::int64_t level,
                                                     std::int64_t round,
                                                     const std::string& type) const;
    std::vector<GameRecord> getUserFortrophy() const;
    void deleteBestTimePreviousUser(const std::string& user) const;
    void closeDB() const {}

  private:
    // It shares the file and the once-only report of its trouble.
    friend class AnswerLog;
    std::string path_;
    // A file that cannot be used is reported once on stderr, not at every call.
    mutable bool reported_ = false;
};

} // namespace tgp
