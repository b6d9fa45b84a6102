// The parents' corner on a family's records file, as the corner reads it: each child's
// first read (rows a build before the summaries wrote are summarised then, once) and the
// reads after it.
//
//   tgp_corner_bench --records FILE
//
// The file is copied first: the copy gets the summaries, the file stays as it was.

#include "parents/mastery.hpp"
#include "records/answerLog.hpp"
#include "records/database.hpp"
#include "support/TempDir.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keeps what is worked out from being optimised away.
volatile std::size_t shown = 0;

// What the corner works out for one child, in milliseconds.
double cornerMs(const tgp::AnswerLog& log, const std::string& child) {
    const auto start = std::chrono::steady_clock::now();
    const tgp::TriesSummary tries = log.summaryOf(child);
    const tgp::FactGrid grid = tgp::factGrid(tries);
    const auto hardest = tgp::hardestFacts(grid, 10);
    const auto days = tgp::minutesPerDay(tries, 1798110733, 14);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    shown = hardest.size() + days.size();
    return took.count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]) != "--records") {
        std::fprintf(stderr, "usage: tgp_corner_bench --records FILE\n");
        return 2;
    }
    const std::filesystem::path source = argv[2];
    tgp::test::TempDir dir;
    std::filesystem::copy_file(source, dir.file("maths.sqlite"));
    tgp::Database db(dir.file("maths.sqlite"));
    db.loadDB();
    const tgp::AnswerLog log(db);
    std::vector<double> first, later;
    for (const tgp::UserDetail& child : db.getUsers()) {
        first.push_back(cornerMs(log, child.user_name));
    }
    for (int round = 0; round < 5; ++round) {
        for (const tgp::UserDetail& child : db.getUsers()) {
            later.push_back(cornerMs(log, child.user_name));
        }
    }
    std::printf("%-26s %8zu %10.1f %10.1f %10.2f %10.2f\n",
                source.parent_path().filename().string().c_str(), first.size(), median(first),
                first.empty() ? 0 : *std::max_element(first.begin(), first.end()), median(later),
                later.empty() ? 0 : *std::max_element(later.begin(), later.end()));
    return 0;
}
