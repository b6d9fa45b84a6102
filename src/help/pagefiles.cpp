#include "help/htmlview.hpp"

#include "platform/files.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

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

bool isVoidElement(std::string_view name) {
    static constexpr std::array<std::string_view, 14> VOID{
        "area",  "base", "br",   "col",   "embed",  "hr",    "img",
        "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::find(VOID.begin(), VOID.end(), name) != VOID.end();
}

// Elements whose end tag may be left out: another of the same closes the one open.
bool closesItsLike(std::string_view name) {
    static constexpr std::array<std::string_view, 8> SELF{"li", "p",  "td", "th",
                                                          "tr", "dt", "dd", "option"};
    return std::find(SELF.begin(), SELF.end(), name) != SELF.end();
}

// Raw text: what follows up to the element's end tag is no markup.
bool holdsRawText(std::string_view name) {
    return name == "script" || name == "style" || name == "textarea" || name == "title";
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

bool pageFits(std::string_view html) {
    if (html.size() > maxPageBytes) {
        return false;
    }
    std::vector<std::string> open;
    std::size_t elements = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = html.find(end, at);
        at = found == std::string_view::npos ? html.size() : found + end.size();
    };
    while ((at = html.find('<', at)) != std::string_view::npos) {
        ++at;
        if (html.substr(at).starts_with("!--")) {
            skipPast("-->");
            continue;
        }
        const bool closing = at < html.size() && html[at] == '/';
        at += closing ? 1 : 0;
        std::size_t end = at;
        while (end < html.size() && (std::isalnum(static_cast<unsigned char>(html[end])) != 0)) {
            ++end;
        }
        if (end == at) {
            continue; // "<" as text, "<!doctype", "<?"
        }
        std::string name(html.substr(at, end - at));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        at = end;
        skipPast(">");
        const bool selfClosed = at >= 2 && html[at - 2] == '/';
        if (closing) {
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) {
                open.erase(std::next(match).base(), open.end());
            }
            continue;
        }
        if (++elements > maxPageElements) {
            return false;
        }
        if (holdsRawText(name)) {
            skipPast("</" + name);
            continue;
        }
        if (isVoidElement(name) || selfClosed) {
            continue;
        }
        if (closesItsLike(name) && !open.empty() && open.back() == name) {
            open.pop_back();
        }
        open.push_back(name);
        if (open.size() > maxPageDepth) {
            return false;
        }
    }
    return true;
}

std::optional<PageText> readPage(const std::string& packageDir, const std::string& address) {
    auto file = resolvePage(packageDir, address);
    if (!file) {
        return std::nullopt;
    }
    auto text = readWholeFile(file->absolute, maxPageBytes);
    if (!text || !pageFits(*text)) {
        return std::nullopt;
    }
    return PageText{std::move(*file), std::move(*text)};
}

} // namespace tgp
