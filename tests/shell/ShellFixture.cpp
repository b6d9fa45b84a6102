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
    writeFile(path, pngHeader(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)));
}

} // namespace tgp::test
