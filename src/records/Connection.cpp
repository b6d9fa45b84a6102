#include "records/Connection.hpp"

#include "platform/warn.hpp"
#include <cstring>
#include <utility>

namespace tgp::records {

namespace {

// Long enough to outlast another process's short write, short enough not to freeze a race.
constexpr int kBusyTimeoutMs = 2000;

} // namespace

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::int64_t columnInt(sqlite3_stmt* stmt, int column) {
    return sqlite3_column_int64(stmt, column);
}

std::string columnBlob(sqlite3_stmt* stmt, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                 : std::string();
}

Connection::Connection(RecordsStore& store) : store_(store) {
    if (store.memory) {
        db_ = store.memory.get();
        return;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(store.path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    owned_.reset(db);
    db_ = db;
    if (rc != SQLITE_OK) {
        fail(rc);
        owned_.reset();
        db_ = nullptr;
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

bool Connection::run(const char* sql, Params params, const RowReader& reader) {
    nameTaken_ = false;
    if (!db_) {
        return false;
    }
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
    if (rc == SQLITE_OK && store_.beforeWrite && !sqlite3_stmt_readonly(raw)) {
        stmt.reset();
        settle();
        rc = sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr);
        stmt.reset(raw);
    }
    if (rc != SQLITE_OK) {
        fail(rc);
        return false;
    }
    int index = 1;
    for (const Param& p : params) {
        if (const auto* n = std::get_if<std::int64_t>(&p)) {
            rc = sqlite3_bind_int64(raw, index, *n);
        } else if (const auto* blob = std::get_if<Blob>(&p)) {
            rc = sqlite3_bind_blob64(raw, index, blob->bytes.data(), blob->bytes.size(),
                                     SQLITE_TRANSIENT);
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

void Connection::settle() {
    if (const auto wait = std::exchange(store_.beforeWrite, nullptr)) {
        wait();
    }
    if (store_.memory && db_ != store_.memory.get()) {
        owned_.reset();
        db_ = store_.memory.get();
    }
}

bool Connection::transaction(const std::function<bool()>& body) {
    // BEGIN itself writes nothing, but what follows it must be on the records the check
    // chose.
    settle();
    if (!run("BEGIN IMMEDIATE", {})) {
        return false;
    }
    if (body() && run("COMMIT", {})) {
        return true;
    }
    // The failure said is the body's, not the rollback's.
    const std::string why = error_;
    const bool taken = nameTaken_;
    run("ROLLBACK", {});
    error_ = why;
    nameTaken_ = taken;
    return false;
}

// Only the unique player name's constraint is an expected outcome, and it stays silent;
// any other refusal (another constraint, a full disk, a damaged page) is a real failure,
// worth one line for whoever looks.
void Connection::fail(int rc) {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    error_ = message;
    if (rc == SQLITE_CONSTRAINT_UNIQUE &&
        std::strstr(message, "UserDetails.user_name") != nullptr) {
        nameTaken_ = true;
        return;
    }
    if (store_.reported) {
        return;
    }
    store_.reported = true;
    warn("cannot use " + store_.path + ": " + message);
}

bool execute(RecordsStore& store, const char* sql, Params params) {
    Connection db(store);
    return db.run(sql, params);
}

} // namespace tgp::records
