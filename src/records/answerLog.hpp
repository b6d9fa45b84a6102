#pragma once
// Every question a child answered or skipped in a race, one row each, in the table
// AnswerLog of the records file beside its three tables. The parents' corner reads it.
// Like the database module, it opens, runs and closes the file in each operation, and
// nothing reports an error to the caller.

#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

class Database;
namespace records {
class Connection;
}

// Which factor of the fact the question hid.
enum class HiddenFactor : std::int64_t { None = 0, Multiplier = 2 };

struct AnswerRow {
    std::int64_t id = 0;
    std::string user_name;
    std::int64_t que1 = 0; // the table
    std::int64_t que2 = 0; // the multiplier
    HiddenFactor missing = HiddenFactor::None;
    std::string type; // race type id
    std::int64_t level = 0;
    std::int64_t round = 0;
    bool firstTap = false; // right at the first tap
    std::int64_t wrongTaps = 0;
    // From the question's appearance to the right tap, or to the skip.
    std::int64_t ms = 0;
    bool skipped = false;
    std::string answeredAt; // ISO 8601 local time with its offset, "2026-12-24T11:12:13+01:00"
    bool operator==(const AnswerRow&) const = default;
};

class AnswerLog {
  public:
    // The records file of db, whose trouble is said once for both.
    explicit AnswerLog(const Database& db);

    // One row, committed on its own, so a crash later in the race keeps it.
    void saveAnswer(const AnswerRow& row) const;
    // The player's rows in the order they were answered.
    std::vector<AnswerRow> answersOf(const std::string& user) const;

    // For the database module, inside its own statements: the table on first open, and a
    // player's rows with the player's other deletions.
    static bool createTable(records::Connection& db);
    static bool deleteAnswersOf(records::Connection& db, const std::string& user);

  private:
    const Database& db_;
};

// The local time of a wall-clock second in the form AnswerRow keeps.
std::string isoLocalTime(std::int64_t unixSeconds);

} // namespace tgp
