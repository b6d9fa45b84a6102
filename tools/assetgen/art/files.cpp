/*
 * Reads and writes whole files in binary mode; a write first compares the bytes already there and
 * is skipped when they match.
 */
#include "files.hpp"

#include "manifest.hpp"

#include <fstream>
#include <sstream>

namespace artgen {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeIfChanged(const std::string& bytes, const fs::path& path) {
    if (fs::is_regular_file(path) && readBytes(path) == bytes) {
        return;
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed as well, so this test covers both.
    if (!out) {
        throw ArtError(path.string() + ": cannot write");
    }
}

} // namespace artgen
