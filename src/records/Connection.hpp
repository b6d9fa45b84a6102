#pragma once
// One operation's connection to the records, shared by the modules of records/: it is
// opened on construction and closed on destruction, so none outlives an operation (the
// in-memory records of a run whose file cannot be trusted are borrowed instead). Every
// value is bound as a parameter, never pasted into the statement text, and one place tells
// a taken name from a real failure.

#include "records/answerLog.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tgp::records {

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;

// The answers not yet in the table, oldest first.
struct KeptAnswers {
    std::vector<AnswerRow> rows;
    std::size_t onFile = 0; // how many of the first rows the side file holds
    bool syncWanted = false;
    bool nameSynced = false; // the side file's folder is synced since it was made
    bool failureSaid = false;
};

// Where the records are and what has been said about them. A records file that cannot be
// trusted is replaced for the rest of the run by a database in memory.
struct RecordsStore {
    std::string path;
    DbHandle memory;
    // A file that cannot be used is said once on stderr, not at every call.
    bool reported = false;
    KeptAnswers kept;
    // Waits for the check of the file, while one runs: nothing is written before its verdict.
    std::function<void()> beforeWrite;
};

// Work done on another thread where there are threads; elsewhere when its result is
// first asked for.
template <class F> auto runAside(F work) {
#ifdef __EMSCRIPTEN__
    return std::async(std::launch::deferred, std::move(work));
#else
    return std::async(std::launch::async, std::move(work));
#endif
}

// Bytes bound as a blob: the corner's summaries.
struct Blob {
    std::string_view bytes;
};

// Names and race types are bound as text, every number as an integer.
using Param = std::variant<std::int64_t, std::string_view, Blob>;
using Params = std::initializer_list<Param>;
using RowReader = std::function<void(sqlite3_stmt*)>;

std::string columnText(sqlite3_stmt* stmt, int column);
std::int64_t columnInt(sqlite3_stmt* stmt, int column);
std::string columnBlob(sqlite3_stmt* stmt, int column);
inline std::int64_t readFirstInt(sqlite3_stmt* stmt) {
    return columnInt(stmt, 0);
}

// One operation's connection: opened on construction, closed on destruction (the store's
// in-memory database, when it has one, is borrowed instead).
class Connection {
  public:
    explicit Connection(RecordsStore& store);
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement, handing each result row to the reader. False when the database
    // refused it or it did not run to its end.
    bool run(const char* sql, Params params, const RowReader& reader = nullptr);
    // Runs the body inside one write transaction; it is kept only when the body succeeds.
    // IMMEDIATE takes the write lock up front, so a busy file is waited for, never
    // half-written.
    bool transaction(const std::function<bool()>& body);
    // The last statement was refused only because the player's name is taken.
    bool nameTaken() const { return nameTaken_; }
    // Why the last statement failed, for whoever looks at the terminal.
    const std::string& error() const { return error_; }

  private:
    void fail(int rc);
    // Before a write: the check's verdict, and the records in memory if it found damage.
    void settle();

    RecordsStore& store_;
    DbHandle owned_;
    sqlite3* db_ = nullptr;
    bool nameTaken_ = false;
    std::string error_;
};

template <class Row>
std::vector<Row> query(RecordsStore& store, const char* sql, Params params,
                       Row (*read)(sqlite3_stmt*)) {
    std::vector<Row> rows;
    Connection db(store);
    if (!db.run(sql, params, [&](sqlite3_stmt* stmt) { rows.push_back(read(stmt)); })) {
        rows.clear();
    }
    return rows;
}

template <class Row> std::optional<Row> first(std::vector<Row> rows) {
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// True when the statement ran to its end.
bool execute(RecordsStore& store, const char* sql, Params params);

} // namespace tgp::records
