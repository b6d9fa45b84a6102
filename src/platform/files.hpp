#pragma once
// Small file helpers shared by every module that writes to the data directory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tgp {

// Replaces the file's content atomically: write a sibling temporary file, then rename.
bool writeFileAtomically(const std::string& path, const std::string& content);
// Nothing when the file cannot be read or holds more than maxBytes; a larger file is
// never read whole.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = SIZE_MAX);
// No picture of the game needs more: the largest, a background at @4x, is 2080 x 1280.
inline constexpr std::uint32_t maxPictureSide = 8192;
inline constexpr std::uint64_t maxPicturePixels = 4096 * 4096;
// The size a picture file's header gives (PNG, or lossless WebP as the browser build's
// pictures are), read before anything is decoded. False when the file is neither, or is
// far larger than any screen needs (decoding it could take gigabytes).
bool pictureHeaderSize(const std::string& file, int& w, int& h);

// Removes the temporary files (*.tmp-*) that a kill during an atomic write left in dir.
void removeStaleTempFiles(const std::string& dir);
// Creates the directory and its parents; true when it exists afterwards.
bool ensureDirectory(const std::string& path);

} // namespace tgp
