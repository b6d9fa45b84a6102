#pragma once
// Small file helpers shared by every module that writes to the data directory.

#include <optional>
#include <string>

namespace tgp {

// Replaces the file's content atomically: write a sibling temporary file, then rename.
bool writeFileAtomically(const std::string& path, const std::string& content);
std::optional<std::string> readWholeFile(const std::string& path);
// Removes the temporary files (*.tmp-*) that a kill during an atomic write left in dir.
void removeStaleTempFiles(const std::string& dir);
// Creates the directory and its parents; true when it exists afterwards.
bool ensureDirectory(const std::string& path);

} // namespace tgp
