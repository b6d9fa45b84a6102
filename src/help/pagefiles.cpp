#include "help/htmlview.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

// Which files a help page may show: shared by every way of drawing the pages.

namespace tgp {
namespace fs = std::filesystem;

namespace {

bool namesTheWeb(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s.find("http") != std::string::npos;
}

bool isInside(const fs::path& root, const fs::path& target) {
    const auto [rootEnd, targetIt] =
        std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return rootEnd == root.end() && targetIt != target.end();
}

} // namespace

std::optional<PackageFile> resolvePackageFile(const std::string& packageDir,
                                              const std::string& address,
                                              const std::string& folder) {
    if (namesTheWeb(address)) {
        return std::nullopt;
    }
    const std::string file = address.substr(0, address.find_first_of("?#"));
    if (file.empty() || file.front() == '/' || file.find(':') != std::string::npos ||
        file.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    const fs::path relative = fs::path(file);
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code ec;
    const fs::path package = fs::canonical(packageDir, ec);
    if (ec) {
        return std::nullopt;
    }
    const fs::path root = folder.empty() ? package : fs::canonical(package / folder, ec);
    if (ec) {
        return std::nullopt;
    }
    const fs::path target = fs::canonical(package / relative, ec);
    if (ec || !isInside(root, target) || !fs::is_regular_file(target, ec)) {
        return std::nullopt;
    }
    return PackageFile{relative.lexically_normal().generic_string(), target.string()};
}

std::optional<PackageFile> resolvePage(const std::string& packageDir, const std::string& address) {
    return resolvePackageFile(packageDir, address, "html");
}

std::optional<PageText> readPage(const std::string& packageDir, const std::string& address) {
    auto file = resolvePage(packageDir, address);
    if (!file) {
        return std::nullopt;
    }
    auto text = readWholeFile(file->absolute);
    if (!text) {
        return std::nullopt;
    }
    return PageText{std::move(*file), std::move(*text)};
}

} // namespace tgp
