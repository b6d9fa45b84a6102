#pragma once
// The records' own dated copies, in backups/ beside the records file, and the one way to
// put a copy back that no stale journal can spoil.

#include <optional>
#include <string>

namespace tgp {

// How many daily copies are kept; the oldest goes first.
inline constexpr int kKeptBackups = 5;

std::string backupsDir(const std::string& recordsPath);

// Empty when SQLite finds the file whole (PRAGMA quick_check); otherwise what is wrong.
// writable: open it as the game does, so that a journal left by a kill is played back first.
std::string checkRecords(const std::string& path, bool writable);

// Copies the records (SQLite's online backup, a few pages at a time so that the game's own
// writes are not held up) to backups/maths-<today>.sqlite, unless that copy exists, the
// records have not changed since the last copy or hold no players. Then keeps only the
// newest kKeptBackups, and of those only as many as fit in a quarter of the disk's room.
// False, with the reason, on failure.
bool backUpRecords(const std::string& recordsPath, const std::string& today, std::string& error);

// The newest copy in backups/ that passes the check.
std::optional<std::string> newestGoodBackup(const std::string& recordsPath);

// Replaces the records with a whole copy of source, after removing the old file's journal
// and side files (a journal left beside a restored file would be played onto it). The
// source must be a records file that passes the check. False, with the reason, on failure;
// the records are then as they were.
bool restoreRecords(const std::string& recordsPath, const std::string& source, std::string& error);

} // namespace tgp
