#pragma once
// A records database in a temporary folder, filled for benchmarks.

#include "records/database.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace tgp::bench {

constexpr std::array<const char*, 3> kTypes = {"InOrder", "Random", "Missing"};
constexpr int kLevels = 16;

// Holds `rows` won races, spread over ten players, every level, race type and round; the
// player "Ann" has rows everywhere and a racing time of 300 s.
class FilledDatabase {
  public:
    explicit FilledDatabase(std::int64_t rows);
    ~FilledDatabase();
    FilledDatabase(const FilledDatabase&) = delete;
    FilledDatabase& operator=(const FilledDatabase&) = delete;

    const Database& db() const { return *db_; }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    void fill(std::int64_t rows);

    std::filesystem::path dir_;
    std::unique_ptr<Database> db_;
};

} // namespace tgp::bench
