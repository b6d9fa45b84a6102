#pragma once
// Every question a child answered or skipped in a race, one row each, in the table
// AnswerLog of the records file beside its three tables. The parents' corner reads it.
//
// A tap never waits for the disk: a row is kept in memory, appended to a side file beside
// the records once the frame that answers the tap is on show (a kill loses no more than
// the answers of that moment), and that file is synced once at the end of each race (a
// power cut loses at most the race being run). The rows go into the table many races at a
// time, in one transaction, and at every suspend and quit. Nothing reports an error to the
// caller; a row that could not be kept is said once on screen and tried again.

#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

class Database;
struct TriesSummary;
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

// Of one row, what the parents' corner works from: the fact, how it went, and the local day.
struct AnswerTry {
    std::int64_t que1 = 0;
    std::int64_t que2 = 0;
    bool firstTap = false;
    std::int64_t ms = 0;
    bool skipped = false;
    std::string day; // "2026-12-24"
    bool operator==(const AnswerTry&) const = default;
};

AnswerTry tryOf(const AnswerRow& row);

class AnswerLog {
  public:
    // The records file of db, whose trouble is said once for both.
    explicit AnswerLog(const Database& db);

    // One row, kept in memory until the next writeAnswers().
    void saveAnswer(const AnswerRow& row) const;
    // The end of a race: the next writeAnswers() syncs the side file.
    void keepAnswersSafe() const;
    // The player's rows in the order they were answered, those not yet in the table too.
    std::vector<AnswerRow> answersOf(const std::string& user) const;
    // What the corner needs of the same rows, from the stored summary and the rows past it;
    // those an older build left unsummarised are summarised here for the next time.
    TriesSummary summaryOf(const std::string& user) const;

    // After a frame: new rows go onto the side file; when a race has ended, the file is
    // synced, or its rows go into the table once there are many. Cheap when there is
    // nothing new.
    void writeAnswers() const;
    // Every row kept so far goes into the table now (suspend, quit, a player's deletion).
    void storeAnswers() const;
    // The rows a run that was stopped left on the side file, kept for the table; rows that
    // had reached the table before the stop are not taken twice.
    void takeLeftoverAnswers() const;

    // For the database module, inside its own statements: the table and its summary on
    // first open, and a player's rows with the player's other deletions.
    static bool createTable(records::Connection& db);
    static bool deleteAnswersOf(records::Connection& db, const std::string& user);
    // The kept rows into the table with their players' summaries, inside the caller's
    // transaction; forgetKept() once it has committed.
    bool insertKept(records::Connection& db) const;
    void forgetKept() const;

  private:
    const Database& db_;
};

// The side file of the rows kept for the records file at recordsPath.
std::string keptAnswersPath(const std::string& recordsPath);

// The local time of a wall-clock second in the form AnswerRow keeps.
std::string isoLocalTime(std::int64_t unixSeconds);

} // namespace tgp
