#pragma once
// One operation's connection to the records file, shared by the modules of records/: it is
// opened on construction and closed on destruction, so none outlives an operation. Every
// value is bound as a parameter, never pasted into the statement text.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tgp::records {

// Names and race types are bound as text, every number as an integer.
using Param = std::variant<std::int64_t, std::string_view>;
using Params = std::initializer_list<Param>;
using RowReader = std::function<void(sqlite3_stmt*)>;

std::string columnText(sqlite3_stmt* stmt, int column);
std::int64_t columnInt(sqlite3_stmt* stmt, int column);
inline std::int64_t readFirstInt(sqlite3_stmt* stmt) {
    return columnInt(stmt, 0);
}

class Connection {
  public:
    // reported: whether this file's trouble has been said already; it is said once.
    Connection(const std::string& path, bool& reported);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs one statement, handing each result row to the reader. False when the
    // database refused it or it did not run to its end.
    bool run(const char* sql, Params params, const RowReader& reader = nullptr);

    // Runs the body inside one write transaction; it is kept only when the body succeeds.
    // IMMEDIATE takes the write lock up front, so a busy file is waited for, never half-written.
    bool transaction(const std::function<bool()>& body);

  private:
    void fail(int rc);

    struct CloseDb {
        void operator()(sqlite3* db) const;
    };

    const std::string& path_;
    bool& reported_;
    std::unique_ptr<sqlite3, CloseDb> db_;
};

template <class Row>
std::vector<Row> query(const std::string& path, bool& reported, const char* sql, Params params,
                       Row (*read)(sqlite3_stmt*)) {
    std::vector<Row> rows;
    Connection db(path, reported);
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

inline void execute(const std::string& path, bool& reported, const char* sql, Params params) {
    Connection db(path, reported);
    db.run(sql, params);
}

} // namespace tgp::records
