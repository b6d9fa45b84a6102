// The help overlay's web view on arbitrary input: the first line is an address asked of
// the page policy and of the view, the rest is a help page that is loaded, drawn, scrolled
// and tapped. Only package files inside html/ may ever be read as pages.

#include "FuzzFiles.hpp"

#include "help/htmlview.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/Display.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

using namespace tgp;
namespace fs = std::filesystem;

// A package with pages to link to, a picture, a stylesheet, a file outside html/ and a
// link inside html/ that leads out of it.
fs::path makePackage() {
    const fs::path root = fuzz::scratch() / "package";
    fs::create_directories(root / "html");
    fs::create_directories(root / "images");
    test::writeBytes(root / "html/second.html",
                     "<p>Second <a href=\"html/page.html\">back</a></p>");
    test::writeBytes(root / "html/help.css", "p { color: #123456; font-family: Futura; }");
    test::writeBytes(root / "secret.html", "<p>Not a help page</p>");
    test::writeBytes(root / "images/car.png", test::pngHeader(80, 40));
    test::writeBytes(root / "images/car@2x.png", test::pngHeader(160, 80));
    fs::create_symlink("../secret.html", root / "html/linked.html");
    return fs::canonical(root);
}

bool mentionsWeb(std::string address) {
    std::transform(address.begin(), address.end(), address.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return address.find("http") != std::string::npos;
}

void checkPolicy(const fs::path& package, const std::string& address) {
    const auto page = resolvePage(package.string(), address);
    if (!page) {
        return;
    }
    std::error_code ec;
    const fs::path target = fs::canonical(page->absolute, ec);
    const fs::path html = package / "html";
    const auto [end, rest] = std::mismatch(html.begin(), html.end(), target.begin(), target.end());
    if (ec || end != html.end() || rest == target.end() || mentionsWeb(address)) {
        fuzz::fail("the page policy let through " + address);
    }
}

void tapAt(Stage& stage, float x, float y) {
    stage.deliver({0, TouchPhase::Began, x, y});
    stage.deliver({0, TouchPhase::Ended, x, y});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path package = makePackage();
    static HeadlessPlatform platform({package.string(), (fuzz::scratch() / "documents").string()});

    const std::string input = fuzz::bytes(data, size);
    const auto newline = input.find('\n');
    const std::string address = input.substr(0, newline);
    const std::string html = newline == std::string::npos ? "" : input.substr(newline + 1);
    checkPolicy(package, address);

    test::writeBytes(package / "html/page.html", html);
    Stage stage;
    auto view =
        stage.add(std::make_shared<HtmlView>(platform, platform, "@2x", Rect{40, 30, 300, 200}));
    if (view->load("html/page.html") != (pageFits(html) && tablesNestShallowly(html))) {
        fuzz::fail("a page in html/ that fits did not load, or one that does not fit did");
    }
    auto frame = [&] {
        platform.beginFrame();
        stage.draw(platform, 0, 0, 1);
        platform.endFrame();
    };
    frame();
    // Taps across the page follow whatever links it has; a drag scrolls it.
    for (float y = 35; y < 230; y += 40) {
        tapAt(stage, 60, y);
        tapAt(stage, 200, y);
    }
    stage.deliver({1, TouchPhase::Began, 100, 200});
    stage.deliver({1, TouchPhase::Moved, 100, 60});
    stage.deliver({1, TouchPhase::Ended, 100, 60});
    frame();
    view->setScrollY(1e9f);
    frame();

    // The policy lets it through and the page fits (the fuzzed page itself may not).
    const auto readable = readPage(package.string(), address);
    const bool allowed = readable && tablesNestShallowly(readable->text);
    const std::string shown = view->page();
    if (view->load(address) != allowed || (!allowed && view->page() != shown)) {
        fuzz::fail("the view and the page policy disagree on " + address);
    }
    frame();
    return 0;
}
