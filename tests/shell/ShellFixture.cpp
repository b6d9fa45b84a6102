#include "ShellFixture.hpp"

#include <array>
#include <filesystem>

namespace tgp::test {

void ShellFixture::writeFile(const std::string& path, const std::string& content) const {
    const auto file = package.path() / path;
    std::filesystem::create_directories(file.parent_path());
    writeBytes(file, content);
}

void ShellFixture::writePng(const std::string& path, int w, int h) const {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (int v : {w, h}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    }
    writeFile(path, bytes);
}

} // namespace tgp::test
