#include "records/answerLog.hpp"

#include "records/Connection.hpp"
#include "records/database.hpp"

#include <ctime>

namespace tgp {

namespace {

using records::columnInt;
using records::columnText;

constexpr const char* kCreateAnswerLog =
    "CREATE TABLE IF NOT EXISTS AnswerLog (id integer primary key autoincrement not null, "
    "user_name TEXT NOT NULL, que1 integer NOT NULL, que2 integer NOT NULL, "
    "missing integer NOT NULL, type TEXT NOT NULL, level integer NOT NULL, "
    "round integer NOT NULL, firstTap integer NOT NULL, wrongTaps integer NOT NULL, "
    "ms integer NOT NULL, skipped integer NOT NULL, answeredAt TEXT NOT NULL)";
// The corner reads one player's rows at a time.
constexpr const char* kIndexAnswerLog =
    "CREATE INDEX IF NOT EXISTS AnswerLogByPlayer ON AnswerLog (user_name, id)";

AnswerRow readAnswer(sqlite3_stmt* stmt) {
    AnswerRow r;
    r.id = columnInt(stmt, 0);
    r.user_name = columnText(stmt, 1);
    r.que1 = columnInt(stmt, 2);
    r.que2 = columnInt(stmt, 3);
    r.missing = columnInt(stmt, 4) == static_cast<std::int64_t>(HiddenFactor::Multiplier)
                    ? HiddenFactor::Multiplier
                    : HiddenFactor::None;
    r.type = columnText(stmt, 5);
    r.level = columnInt(stmt, 6);
    r.round = columnInt(stmt, 7);
    r.firstTap = columnInt(stmt, 8) != 0;
    r.wrongTaps = columnInt(stmt, 9);
    r.ms = columnInt(stmt, 10);
    r.skipped = columnInt(stmt, 11) != 0;
    r.answeredAt = columnText(stmt, 12);
    return r;
}

} // namespace

AnswerLog::AnswerLog(const Database& db) : db_(db) {}

bool AnswerLog::createTable(records::Connection& db) {
    return db.run(kCreateAnswerLog, {}) && db.run(kIndexAnswerLog, {});
}

bool AnswerLog::deleteAnswersOf(records::Connection& db, const std::string& user) {
    // Made first, so a file whose table is missing still lets its players be deleted.
    return createTable(db) && db.run("DELETE FROM AnswerLog WHERE user_name = ?", {user});
}

void AnswerLog::saveAnswer(const AnswerRow& row) const {
    records::execute(*db_.store_,
                     "INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, round, "
                     "firstTap, wrongTaps, ms, skipped, answeredAt) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {row.user_name, row.que1, row.que2, static_cast<std::int64_t>(row.missing),
                      row.type, row.level, row.round, std::int64_t{row.firstTap}, row.wrongTaps,
                      row.ms, std::int64_t{row.skipped}, row.answeredAt});
}

std::vector<AnswerRow> AnswerLog::answersOf(const std::string& user) const {
    return records::query(*db_.store_,
                          "SELECT id, user_name, que1, que2, missing, type, level, round, "
                          "firstTap, wrongTaps, ms, skipped, answeredAt FROM AnswerLog "
                          "WHERE user_name = ? ORDER BY id",
                          {user}, readAnswer);
}

std::string isoLocalTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    char zone[8];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    // %z gives +0100; ISO 8601's extended form wants +01:00.
    const std::string offset(zone, std::strftime(zone, sizeof zone, "%z", &local));
    if (offset.size() != 5) {
        return when;
    }
    return std::string(when) + offset.substr(0, 3) + ":" + offset.substr(3);
}

} // namespace tgp
