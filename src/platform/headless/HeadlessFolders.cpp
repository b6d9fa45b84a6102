#include "platform/headless/HeadlessFolders.hpp"

#include <filesystem>
#include <utility>

namespace tgp {

HeadlessFolders::HeadlessFolders(std::string packageDir, std::string documentsDir)
    : packageDir_(std::move(packageDir)), documentsDir_(std::move(documentsDir)) {
    std::error_code ignored;
    std::filesystem::create_directories(cachesDir(), ignored);
    std::filesystem::create_directories(tempDir(), ignored);
}

} // namespace tgp
