#include "help/htmlview.hpp"

#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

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
        view = stage.add(std::make_shared<HtmlView>(platform, "@2x", Rect{40, 30, 300, 200}));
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
        HtmlView view(platform, "", {0, 0, 300, 200});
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
