// Opening a help page at the limits the view takes: the largest page, the most elements,
// the deepest nesting. Each must open well within a second; a page past any limit is
// refused before it is laid out.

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
// 0: the largest page, 1: the most elements, 2: the deepest lists, 3: 25,000 nested divs.
BENCHMARK(BM_OpenPageAtTheLimits)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tgp
