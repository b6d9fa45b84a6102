// A layout file of arbitrary bytes: buildLayoutFromFile either fills the table or raises
// AssetError and leaves the table as it was; nothing else may escape.

#include "FuzzFiles.hpp"

#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/AssetError.hpp"
#include "shell/Layout.hpp"
#include "support/TempDir.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using namespace tgp;

const LayoutEntry KEPT{"kept_image", 1, 2, 3, 4};

bool sameEntry(const LayoutEntry& a, const LayoutEntry& b) {
    return a.image == b.image && a.x == b.x && a.y == b.y && a.width == b.width &&
           a.height == b.height;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessPlatform platform = [] {
        std::filesystem::create_directories(fuzz::scratch() / "package/fuzzed");
        return HeadlessPlatform(
            {(fuzz::scratch() / "package").string(), (fuzz::scratch() / "documents").string()});
    }();
    test::writeBytes(fuzz::scratch() / "package/fuzzed" / LAYOUT_FILENAME, fuzz::bytes(data, size));

    LayoutTable table{{KEPT.image, KEPT}};
    try {
        buildLayoutFromFile(platform, "fuzzed", table);
    } catch (const AssetError&) {
        if (table.size() != 1 || !sameEntry(table.begin()->second, KEPT)) {
            fuzz::fail("a refused layout changed the table");
        }
        return 0;
    }
    for (const auto& [key, entry] : table) {
        if (key != entry.image) {
            fuzz::fail("entry " + entry.image + " filed under " + key);
        }
    }
    // A file that builds is one that reads as JSON.
    if (!readJsonFile(platform, joinpath("fuzzed"))) {
        fuzz::fail("a layout built from a file that does not read");
    }
    return 0;
}
