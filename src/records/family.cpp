// A family's records carried to another device: every record in one plain SQLite file,
// and such a file merged into these records by player name.

#include "records/Connection.hpp"
#include "records/answerLog.hpp"
#include "records/answerSummary.hpp"
#include "records/backups.hpp"
#include "records/database.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>

namespace tgp {

namespace {

using records::Connection;
using records::readFirstInt;

std::int64_t countOf(Connection& db, const char* sql, records::Params params = {}) {
    std::int64_t n = 0;
    db.run(sql, params, [&](sqlite3_stmt* stmt) { n = readFirstInt(stmt); });
    return n;
}

bool theyHave(Connection& db, std::string_view table) {
    return countOf(db, "SELECT count(*) FROM other.sqlite_master WHERE type = 'table' AND name = ?",
                   {table}) > 0;
}

// Players by name: a player only they have comes in with their car; one both have keeps ours.
constexpr const char* kMergePlayers =
    "INSERT OR IGNORE INTO main.UserDetails (user_name, image_name, status) "
    "SELECT user_name, image_name, coalesce(status, 1) FROM other.UserDetails "
    "WHERE user_name IS NOT NULL ORDER BY id";

// Won races of the players we now have: each race as often as the side that holds it more
// often, so no win is lost and a file merged twice adds nothing. Best times and trophies
// are read from these rows, so each is the better of the two.
constexpr const char* kMergeRaces =
    "WITH theirs AS (SELECT id, user_name, score, level, ispassed, finalTime, cycle, round, type, "
    "roundTime, row_number() OVER (PARTITION BY user_name, score, level, ispassed, finalTime, "
    "cycle, round, type, roundTime ORDER BY id) AS n FROM other.GameRecords), "
    "ours AS (SELECT user_name, score, level, ispassed, finalTime, cycle, round, type, roundTime, "
    "count(*) AS held FROM main.GameRecords GROUP BY user_name, score, level, ispassed, "
    "finalTime, cycle, round, type, roundTime) "
    "INSERT INTO main.GameRecords (user_name, score, level, ispassed, finalTime, cycle, round, "
    "type, roundTime) "
    "SELECT t.user_name, t.score, t.level, t.ispassed, t.finalTime, t.cycle, t.round, t.type, "
    "t.roundTime FROM theirs t LEFT JOIN ours o ON o.user_name IS t.user_name AND o.score IS "
    "t.score AND o.level IS t.level AND o.ispassed IS t.ispassed AND o.finalTime IS t.finalTime "
    "AND o.cycle IS t.cycle AND o.round IS t.round AND o.type IS t.type AND o.roundTime IS "
    "t.roundTime "
    "WHERE t.n > coalesce(o.held, 0) "
    "AND t.user_name IN (SELECT user_name FROM main.UserDetails) ORDER BY t.id";

// Racing time: the side that has raced longer keeps its time and its notice flag, so
// today's time is never lost nor counted twice.
constexpr const char* kMergeTimeNew =
    "INSERT OR IGNORE INTO main.GAMETIMER (user_name, game_time, timeFlag) "
    "SELECT user_name, game_time, timeFlag FROM other.GAMETIMER "
    "WHERE user_name IN (SELECT user_name FROM main.UserDetails) ORDER BY id";
constexpr const char* kMergeTimeLonger =
    "UPDATE main.GAMETIMER AS m SET game_time = o.game_time, timeFlag = o.timeFlag "
    "FROM other.GAMETIMER AS o WHERE o.user_name = m.user_name "
    "AND coalesce(o.game_time, 0) > coalesce(m.game_time, 0)";

// Answers: each once, however often the file is merged.
constexpr const char* kMergeAnswers =
    "INSERT INTO main.AnswerLog (user_name, que1, que2, missing, type, level, round, firstTap, "
    "wrongTaps, ms, skipped, answeredAt) "
    "SELECT user_name, que1, que2, missing, type, level, round, firstTap, wrongTaps, ms, "
    "skipped, answeredAt FROM other.AnswerLog o "
    "WHERE user_name IN (SELECT user_name FROM main.UserDetails) AND NOT EXISTS (SELECT 1 FROM "
    "main.AnswerLog m WHERE m.user_name IS o.user_name AND m.que1 IS o.que1 AND m.que2 IS o.que2 "
    "AND m.missing IS o.missing AND m.type IS o.type AND m.level IS o.level AND m.round IS "
    "o.round AND m.firstTap IS o.firstTap AND m.wrongTaps IS o.wrongTaps AND m.ms IS o.ms AND "
    "m.skipped IS o.skipped AND m.answeredAt IS o.answeredAt) ORDER BY id";

// Every player's summary takes in the answers that came.
bool refreshSummaries(Connection& db) {
    std::vector<std::string> players;
    if (!records::createSummaryTable(db) ||
        !db.run("SELECT user_name FROM main.UserDetails", {},
                [&](sqlite3_stmt* stmt) { players.push_back(records::columnText(stmt, 0)); })) {
        return false;
    }
    for (const std::string& player : players) {
        records::refreshSummary(db, player, false);
    }
    return true;
}

} // namespace

bool Database::saveAllRecords(const std::string& path, std::string& error) const {
    // Answers still waiting beside the records go with them.
    AnswerLog(*this).storeAnswers();
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    std::remove(temp.c_str());
    {
        Connection db(*store_);
        // One consistent copy, the records' tables as they are defined, and nothing else.
        if (!db.run("VACUUM INTO ?", {temp})) {
            error = db.error().empty() ? "the records cannot be read" : db.error();
            std::remove(temp.c_str());
            return false;
        }
    }
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

Merged Database::mergeRecords(const std::string& source) const {
    Merged result;
    if (store_->memory) {
        result.error = "The records file here cannot be written now, so nothing was loaded.";
        return result;
    }
    if (const std::string problem = recordsFileProblem(source); !problem.empty()) {
        result.error = std::filesystem::path(source).filename().string() + " " + problem + ".";
        return result;
    }
    loadDB(); // the answer log's table, where a file from an older build lacks it
    // Each answer once: those still waiting beside the records are compared too.
    AnswerLog(*this).storeAnswers();
    Connection db(*store_);
    if (!db.run("ATTACH DATABASE ? AS other", {source})) {
        result.error = "The file cannot be read: " + db.error();
        return result;
    }
    const auto counts = [&] {
        return std::array<std::int64_t, 3>{countOf(db, "SELECT count(*) FROM main.UserDetails"),
                                           countOf(db, "SELECT count(*) FROM main.GameRecords"),
                                           countOf(db, "SELECT count(*) FROM main.AnswerLog")};
    };
    // The answers kept beside the table go in first: when the same ones come in, they are ours.
    const AnswerLog log(*this);
    const auto kept = static_cast<std::int64_t>(store_->kept.rows.size());
    const auto before = counts();
    const bool races = theyHave(db, "GameRecords"), time = theyHave(db, "GAMETIMER"),
               answers = theyHave(db, "AnswerLog");
    result.merged = db.transaction([&] {
        return log.insertKept(db) && db.run(kMergePlayers, {}) &&
               (!races || db.run(kMergeRaces, {})) &&
               (!time || (db.run(kMergeTimeNew, {}) && db.run(kMergeTimeLonger, {}))) &&
               (!answers || (db.run(kMergeAnswers, {}) && refreshSummaries(db)));
    });
    if (!result.merged) {
        result.error = "The records could not be merged: " + db.error();
    } else {
        log.forgetKept();
        const auto after = counts();
        result.players = after[0] - before[0];
        result.races = after[1] - before[1];
        result.answers = after[2] - before[2] - kept;
    }
    db.run("DETACH DATABASE other", {});
    return result;
}

} // namespace tgp
