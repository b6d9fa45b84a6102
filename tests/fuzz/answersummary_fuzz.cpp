// A stored summary piece of arbitrary bytes, as a damaged or crafted records file holds it:
// it reads as nothing or as a summary, never past its bytes nor as an absurd size, and what
// it reads as is stored again to bytes that read back the same, and folds with another.

#include "FuzzFiles.hpp"

#include "records/answerSummary.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = tgp::fuzz::bytes(data, size);
    const auto read = tgp::decodeSummary(bytes);
    if (!read) {
        return 0;
    }
    for (const auto& [fact, tries] : read->facts) {
        if (tries.firstTap > tries.tries || tries.recent.size() > tgp::summaryRecentTries ||
            tries.answeredMs.size() > static_cast<std::size_t>(tries.tries)) {
            tgp::fuzz::fail("a piece read as a fact with more rights or times than tries");
        }
    }
    // Pieces are folded together: twice the same one adds up without fault.
    tgp::TriesSummary twice = *read;
    twice.add(*read);
    const std::string again = tgp::encodeSummary(*read);
    if (tgp::decodeSummary(again) != read) {
        tgp::fuzz::fail("a piece stored again reads otherwise");
    }
    return 0;
}
