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

// Empty when path is a regular file SQLite finds whole that holds the tables the game
// needs, each a table with its columns; otherwise what is wrong, to follow its name.
std::string recordsFileProblem(const std::string& path);

// Replaces the records with a whole copy of source, which must pass recordsFileProblem. A
// journal left by a kill is played back onto the old file before any side file goes, so a
// kill at any step leaves the old records or the new ones, each whole. A records path that
// is a link is restored at its target. False, with the reason, on failure; the records are
// then as they were.
bool restoreRecords(const std::string& recordsPath, const std::string& source, std::string& error);

} // namespace tgp
