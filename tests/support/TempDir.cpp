#include "support/TempDir.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tgp::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tgp-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& relative, const std::string& content) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

} // namespace tgp::test
