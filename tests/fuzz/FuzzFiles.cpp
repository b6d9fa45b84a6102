#include "FuzzFiles.hpp"

#include "support/TempDir.hpp"

#include <cstdio>
#include <cstdlib>

namespace tgp::fuzz {

const std::filesystem::path& scratch() {
    static const test::TempDir dir;
    return dir.path();
}

std::string bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void fail(const std::string& message) {
    std::fprintf(stderr, "fuzz property broken: %s\n", message.c_str());
    std::abort();
}

} // namespace tgp::fuzz
