#include "help/htmlview.hpp"

#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>

namespace tgp {
namespace {

namespace fs = std::filesystem;

const char* const FIRST_PAGE = R"(<html><body>
<p>Welcome racer</p>
<p><a href="html/second.html">Next</a> <a href="http://example.com/">Web</a>
<a href="../secret.html">Up</a> <a href="html/linked.html">Linked</a></p>
<img src="images/car.png">
</body></html>)";

class HtmlViewTest : public ::testing::Test {
  protected:
    HtmlViewTest() {
        const fs::path root = package.path();
        fs::create_directories(root / "html");
        fs::create_directories(root / "images");
        test::writeBytes(root / "html/first.html", FIRST_PAGE);
        test::writeBytes(root / "html/second.html", "<p>Second page</p>");
        std::string tall = "<body>";
        for (int i = 0; i < 40; ++i) {
            tall += "<p>Line " + std::to_string(i) + "</p>";
        }
        test::writeBytes(root / "html/tall.html", tall + "</body>");
        test::writeBytes(root / "secret.html", "<p>Not a help page</p>");
        test::writeBytes(root / "images/car.png", test::pngHeader(80, 40));
        test::writeBytes(root / "images/car@2x.png", test::pngHeader(160, 80));
        fs::create_symlink("../secret.html", root / "html/linked.html");
        view = stage.add(
            std::make_shared<HtmlView>(platform, platform, "@2x", Rect{40, 30, 300, 200}));
    }

    void drawFrame() {
        platform.beginFrame();
        stage.draw(platform, 0, 0, 1);
        platform.endFrame();
    }
    const HeadlessPlatform::DrawCall* drawn(const std::string& source) const {
        for (const auto& call : platform.lastFrame) {
            if (call.source == source) {
                return &call;
            }
        }
        return nullptr;
    }
    void tapOn(const std::string& word) {
        drawFrame();
        const auto* call = drawn(word);
        ASSERT_NE(call, nullptr) << word;
        const float x = call->rect.x + call->rect.w / 2, y = call->rect.y + call->rect.h / 2;
        stage.deliver({0, TouchPhase::Began, x, y});
        stage.deliver({0, TouchPhase::Ended, x, y});
    }

    test::TempDir package;
    test::TempDir documents;
    HeadlessPlatform platform{{package.path().string(), documents.path().string()}};
    Stage stage;
    std::shared_ptr<HtmlView> view;
};

TEST_F(HtmlViewTest, OnlyFilesInsideTheHtmlFolderAreLoaded) {
    struct Case {
        const char* address;
        bool loads;
    };
    const Case cases[] = {
        {"html/first.html", true},
        {"html/./second.html#top", true},
        {"http://example.com/", false},
        {"HTTPS://example.com/", false},
        {"html/first.html?from=http", false},
        {"file:///etc/passwd", false},
        {"../secret.html", false},
        {"html/../secret.html", false},
        {"secret.html", false},      // in the package, but not a help page
        {"html/linked.html", false}, // a symlink that leaves the folder
        {"html/missing.html", false},
        {"html", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvePage(package.path().string(), c.address).has_value(), c.loads)
            << c.address;
    }
    const std::string absolute = (package.path() / "html/first.html").string();
    EXPECT_FALSE(resolvePage(package.path().string(), absolute)) << "absolute paths";
    EXPECT_EQ(resolvePage(package.path().string(), "html/./second.html#top")->relative,
              "html/second.html");
}

TEST_F(HtmlViewTest, DrawsThePageWithTheGameFontsInsideItsRectangle) {
    ASSERT_TRUE(view->load("html/first.html"));
    EXPECT_EQ(view->page(), "html/first.html");
    drawFrame();
    ASSERT_FALSE(platform.lastFrame.empty());
    const auto& backdrop = platform.lastFrame.front();
    EXPECT_EQ(backdrop.kind, HeadlessPlatform::DrawCall::Kind::Rect);
    EXPECT_EQ(backdrop.rect, (Rect{40, 30, 300, 200}));
    const auto* word = drawn("Welcome");
    ASSERT_NE(word, nullptr);
    EXPECT_GE(word->rect.x, 40);
    EXPECT_GE(word->rect.y, 30);
    // The @2x picture, at its natural size in CSS pixels.
    const auto* car = drawn("images/car@2x.png");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->rect.w, 80);
    EXPECT_EQ(car->rect.h, 40);
}

TEST_F(HtmlViewTest, RefusedAddressesLeaveThePageAsItIs) {
    ASSERT_TRUE(view->load("html/first.html"));
    EXPECT_FALSE(view->load("http://example.com/"));
    EXPECT_FALSE(view->load("../secret.html"));
    EXPECT_EQ(view->page(), "html/first.html");
}

TEST_F(HtmlViewTest, LinksNavigateOnlyWhenTheAddressPasses) {
    ASSERT_TRUE(view->load("html/first.html"));
    for (const char* refused : {"Web", "Up", "Linked"}) {
        tapOn(refused);
        EXPECT_EQ(view->page(), "html/first.html") << refused;
    }
    tapOn("Next");
    EXPECT_EQ(view->page(), "html/second.html");
    drawFrame();
    EXPECT_NE(drawn("Second"), nullptr);
}

TEST_F(HtmlViewTest, DraggingScrollsWithinThePageAndOpensNoLink) {
    ASSERT_TRUE(view->load("html/tall.html"));
    ASSERT_GT(view->contentHeight(), 200);
    drawFrame();
    EXPECT_NE(drawn("0"), nullptr) << "the first line";
    stage.deliver({0, TouchPhase::Began, 100, 200});
    stage.deliver({0, TouchPhase::Moved, 100, 120});
    // The finger may leave the view: the drag stays its own.
    stage.deliver({0, TouchPhase::Moved, 100, 10});
    stage.deliver({0, TouchPhase::Ended, 100, 10});
    EXPECT_EQ(view->scrollY(), 190);
    drawFrame();
    EXPECT_EQ(drawn("0"), nullptr) << "the first line has left the view";
    stage.deliver({0, TouchPhase::Began, 100, 40});
    stage.deliver({0, TouchPhase::Moved, 100, 5000});
    stage.deliver({0, TouchPhase::Ended, 100, 5000});
    EXPECT_EQ(view->scrollY(), 0) << "no scrolling above the top";
    view->setScrollY(1e6f);
    EXPECT_EQ(view->scrollY(), view->contentHeight() - 200);
}

std::string repeated(const std::string& part, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) {
        all += part;
    }
    return all;
}

// The fuzzer's input less its first line, the address.
std::string slowPage() {
    const std::string input = test::fileBytes(std::string(TGP_SOURCE_DIR) +
                                              "/tests/fuzz/seeds/htmlview/slow-help-page.html");
    return input.substr(input.find('\n') + 1);
}

// Pages that once crashed or froze the game. Each is refused as a refused link is, or
// opened with its loops cut; either way at once and with the page before it still there.
TEST_F(HtmlViewTest, HostilePagesAreRefusedOrCutShort) {
    const fs::path html = package.path() / "html";
    test::writeBytes(html / "loop.css", "@import url(\"html/loop.css\"); p { color: red; }");
    test::writeBytes(html / "a.css", "@import url(\"html/b.css\"); p { color: red; }");
    test::writeBytes(html / "b.css", "@import url(\"./html/a.css\"); p { color: blue; }");
    test::writeBytes(html / "big.css", repeated("p { color: red; }\n", 5000));
    const struct {
        const char* name;
        std::string page;
        bool opens;
    } pages[] = {
        {"imports itself",
         R"(@import url("html/self.html");<style>@import url("html/self.html");</style><p>Hi</p>)",
         true},
        {"a stylesheet importing itself",
         R"(<link rel="stylesheet" href="html/loop.css"><p>Hi</p>)", true},
        {"two stylesheets importing each other",
         R"(<style>@import url("html/a.css");</style><p>Hi</p>)", true},
        {"a huge stylesheet", R"(<link rel="stylesheet" href="html/big.css"><p>Hi</p>)", true},
        {"many imports",
         repeated(R"(<style>@import url("html/self.html");</style>)", 50) + "<p>Hi</p>", true},
        {"25,000 nested divs", repeated("<div>", 25000), false},
        {"10,000 nested list items", repeated("<ul><li>", 10000), false},
        {"10,000 list items in a row, unclosed", "<ul>" + repeated("<li>x", 10000), false},
        {"a 10 MB page", "<p>" + repeated("word ", 2'000'000) + "</p>", false},
        {"just within depth", repeated("<div>", maxPageDepth - 1) + "<p>Hi</p>", true},
        {"as large as a page may be", "<p>" + repeated("word ", maxPageBytes / 5 - 2) + "</p>",
         true},
        {"as many elements as a page may have", repeated("<b>x</b>", maxPageElements), true},
        {"one too deep", repeated("<div>", maxPageDepth + 1), false},
        {"deep but closed", repeated("<div></div>", 3000) + "<p>Hi</p>", true},
        {"a page the fuzzer found that froze the view for seconds", slowPage(), false},
        {"tables nested as deep as they may be",
         repeated("<table><tr><td>x</td><td>", maxTableNesting) + "y", true},
        {"one table too deep", repeated("<table><tr><td>x</td><td>", maxTableNesting + 1), false},
        {"tags in comments and scripts",
         "<!--" + repeated("<div>", 5000) + "--><script>" + repeated("<div>", 5000) +
             "</script><p>Hi</p>",
         true},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(view->load("html/second.html"));
        test::writeBytes(html / "self.html", p.page);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(view->load("html/self.html"), p.opens);
        drawFrame();
        // Not a timing goal (bench/ has those): only a freeze shows up here.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
        EXPECT_EQ(view->page(), p.opens ? "html/self.html" : "html/second.html");
        // A refused page says so, with the way back.
        EXPECT_EQ(drawn("complicated") != nullptr, !p.opens);
        if (!p.opens) {
            tapOn("Back");
            EXPECT_EQ(view->page(), "html/second.html");
            drawFrame();
            EXPECT_NE(drawn("Second"), nullptr);
        }
    }
}

TEST_F(HtmlViewTest, AFileFarLargerThanAnyPageIsNeverReadWhole) {
    // Sparse: it takes no disk, and reading it whole would take 3 GB of memory.
    const fs::path huge = package.path() / "html/huge.html";
    test::writeBytes(huge, "<p>");
    fs::resize_file(huge, 3ull << 30);
    EXPECT_FALSE(view->load("html/huge.html"));
    EXPECT_EQ(view->page(), "");
}

TEST(HtmlFonts, PagesGetTheGameFaces) {
    struct Case {
        const char* families;
        int weight;
        const char* face;
    };
    const Case cases[] = {
        {"Futura-Medium", 700, "Futura-Medium"}, // named exactly: a bold h2 keeps it
        {"futura-condensedextrabold", 400, "Futura-CondensedExtraBold"},
        {"Helvetica", 700, "Helvetica-Bold"},
        {"'Helvetica-Bold', Arial", 400, "Helvetica-Bold"},
        {"Futura, sans-serif", 400, "Futura-Medium"},
        {"Futura, sans-serif", 800, "Futura-CondensedExtraBold"},
        {"Times New Roman", 400, "Helvetica"},
        {"", 700, "Helvetica-Bold"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gameFont(c.families, c.weight), c.face) << c.families << " " << c.weight;
    }
}

// The shipped pages and the address policy must agree: every local reference of every
// page is one the view will load.
TEST(ShippedPages, EveryLocalReferenceIsAllowed) {
    const std::string packageDir = TGP_ASSET_DIR;
    test::TempDir documents;
    HeadlessPlatform platform{{packageDir, documents.path().string()}};
    const std::regex reference(R"re((href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    int pages = 0;
    for (const auto& file : fs::directory_iterator(fs::path(packageDir) / "html")) {
        if (file.path().extension() != ".html") {
            continue;
        }
        ++pages;
        const std::string page = "html/" + file.path().filename().string();
        HtmlView view(platform, platform, "", {0, 0, 300, 200});
        ASSERT_TRUE(view.load(page)) << page;
        EXPECT_GT(view.contentHeight(), 0) << page;
        const std::string text = test::fileBytes(file.path());
        for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
            const std::string address = (*it)[2];
            if (address.find("http") == std::string::npos) {
                EXPECT_TRUE(resolvePackageFile(packageDir, address, "")) << page << ": " << address;
            }
        }
    }
    EXPECT_EQ(pages, 4);
}

} // namespace
} // namespace tgp
