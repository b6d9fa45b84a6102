// changeUserLayout.json of arbitrary bytes: loadTable gives a table or nothing, and a
// table it gives, saved again, reads back the same.

#include "FuzzFiles.hpp"

#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/loadsave.hpp"
#include "support/TempDir.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// Non-finite numbers have no JSON form: the writer turns them into null.
bool allFinite(const nlohmann::json& value) {
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const auto& item : value) {
            if (!allFinite(item)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tgp;
    static HeadlessPlatform platform = [] {
        std::filesystem::create_directories(fuzz::scratch() / "documents");
        return HeadlessPlatform(
            {(fuzz::scratch() / "package").string(), (fuzz::scratch() / "documents").string()});
    }();
    const std::string name = "changeUserLayout.json";
    test::writeBytes(fuzz::scratch() / "documents" / name, fuzz::bytes(data, size));

    const auto table = loadTable(platform, name);
    if (!table) {
        return 0;
    }
    if (!saveTable(platform, *table, name)) {
        fuzz::fail("a loaded table could not be saved");
    }
    const auto again = loadTable(platform, name);
    if (!again) {
        fuzz::fail("a saved table does not load");
    }
    if (allFinite(*table) && *again != *table) {
        fuzz::fail("a saved table loads as " + again->dump());
    }
    return 0;
}
