#include "FilledDatabase.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tgp::bench {

FilledDatabase::FilledDatabase(std::int64_t rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tgp-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    dir_ = pattern;
    db_ = std::make_unique<Database>((dir_ / "maths.sqlite").string());
    db_->loadDB();
    db_->insertUser("Ann", "user_blue_slow_car");
    db_->setGameTimer("Ann", 300, 1);
    fill(rows);
}

FilledDatabase::~FilledDatabase() {
    db_.reset(); // it stores the answers it still keeps
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

// One transaction for speed; the game itself writes one row per won race.
void FilledDatabase::fill(std::int64_t rows) {
    sqlite3* raw = nullptr;
    sqlite3_open(db_->path().c_str(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, "
                       "cycle, round, type, roundTime) VALUES (?, 12, ?, 1, ?, 1, ?, ?, ?)",
                       -1, &insert, nullptr);
    for (std::int64_t i = 0; i < rows; ++i) {
        const std::string user = i % 10 == 0 ? "Ann" : "Player" + std::to_string(i % 10);
        sqlite3_bind_text(insert, 1, user.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, 1 + (i / 10) % kLevels);
        sqlite3_bind_int64(insert, 3, 40 + i % 30);
        sqlite3_bind_int64(insert, 4, 1 + (i / 160) % 3);
        sqlite3_bind_text(insert, 5, kTypes[(i / 480) % 3], -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, 40 + i % 30);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
}

} // namespace tgp::bench
