#include "records/Connection.hpp"

#include <sqlite3.h>

#include <cstdio>

namespace tgp::records {

namespace {

// Long enough to outlast another process's short write, short enough not to freeze a race.
constexpr int kBusyTimeoutMs = 2000;

struct FinalizeStmt {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

} // namespace

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::int64_t columnInt(sqlite3_stmt* stmt, int column) {
    return sqlite3_column_int64(stmt, column);
}

void Connection::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

Connection::Connection(const std::string& path, bool& reported) : path_(path), reported_(reported) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        fail(rc);
        db_.reset();
        return;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

Connection::~Connection() = default;

bool Connection::run(const char* sql, Params params, const RowReader& reader) {
    if (!db_) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, FinalizeStmt> stmt(raw);
    if (rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    int index = 1;
    for (const Param& p : params) {
        if (const auto* n = std::get_if<std::int64_t>(&p)) {
            rc = sqlite3_bind_int64(raw, index, *n);
        } else {
            const std::string_view text = std::get<std::string_view>(p);
            rc = sqlite3_bind_text64(raw, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        }
        if (rc != SQLITE_OK) {
            fail(rc);
            return false;
        }
        ++index;
    }
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (reader) {
            reader(raw);
        }
    }
    if (rc != SQLITE_DONE) {
        fail(rc);
        return false;
    }
    return true;
}

bool Connection::transaction(const std::function<bool()>& body) {
    if (!run("BEGIN IMMEDIATE", {})) {
        return false;
    }
    if (body() && run("COMMIT", {})) {
        return true;
    }
    run("ROLLBACK", {});
    return false;
}

// A refused constraint (a taken name) is an expected outcome and stays silent; anything
// else means the file itself is unusable, which is worth one line for whoever looks.
void Connection::fail(int rc) {
    if ((rc & 0xff) == SQLITE_CONSTRAINT || reported_) {
        return;
    }
    reported_ = true;
    const char* message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    std::fprintf(stderr, "records: cannot use %s: %s\n", path_.c_str(), message);
}

} // namespace tgp::records
