// Opening a help page at the limits the view takes: the largest page, the most elements,
// the deepest nesting, tables nested as deep as they may be. Each must open well within a second; a
// page past any limit is refused before it is laid out.

#include "help/htmlview.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "support/TempDir.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace tgp {
namespace {

std::string repeated(const std::string& part, std::size_t times) {
    std::string all;
    for (std::size_t i = 0; i < times; ++i) {
        all += part;
    }
    return all;
}

std::string page(int kind) {
    switch (kind) {
    case 0:
        return "<p>" + repeated("word ", maxPageBytes / 5 - 2) + "</p>";
    case 1:
        return repeated("<b>x</b>", maxPageElements);
    case 2:
        return repeated("<ul><li>", maxPageDepth / 2) + "x";
    case 3:
        // Tables as deep as they may nest, each row full of cells: the layout's worst case.
        return repeated("<table><tr>" + repeated("<td>cell</td>", 900) + "<td>", maxTableNesting) +
               "x";
    case 4: {
        // The fuzzer's page that once froze the view for seconds (refused).
        const std::string input = test::fileBytes(std::string(TGP_SOURCE_DIR) +
                                                  "/tests/fuzz/seeds/htmlview/slow-help-page.html");
        return input.substr(input.find('\n') + 1);
    }
    default:
        return repeated("<div>", 25000); // refused
    }
}

void BM_OpenPageAtTheLimits(benchmark::State& state) {
    test::TempDir package, documents;
    std::filesystem::create_directories(package.path() / "html");
    test::writeBytes(package.path() / "html/page.html", page(static_cast<int>(state.range(0))));
    HeadlessPlatform platform{{package.path().string(), documents.path().string()}};
    HtmlView view(platform, platform, "", {0, 0, 300, 200});
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.load("html/page.html"));
    }
}
// 0: the largest page, 1: the most elements, 2: the deepest lists, 3: the deepest tables,
// 4: the fuzzer's slow page, 5: 25,000 nested divs.
BENCHMARK(BM_OpenPageAtTheLimits)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tgp
