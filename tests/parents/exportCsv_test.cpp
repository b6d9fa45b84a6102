#include "parents/exportCsv.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tgp {
namespace {

TEST(ExportCsvTest, FieldsAreQuotedAndNeverTakenForFormulas) {
    const std::pair<const char*, const char*> cases[] = {
        {"Mia", "Mia"},
        {"Zo\xC3\xAB", "Zo\xC3\xAB"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"=1+1", "'=1+1"},
        {"+SUM(A1)", "'+SUM(A1)"},
        {"@me", "'@me"},
        {"-x,y", "\"'-x,y\""},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(csvField(in), out) << in;
    }
}

TEST(ExportCsvTest, FileNamesStayInTheFolderAndNeverCollide) {
    EXPECT_EQ(fileSafeName("Mia"), "Mia");
    EXPECT_EQ(fileSafeName("../x"), "_2E_2E_2Fx");
    EXPECT_EQ(fileSafeName("Ann Lee"), "Ann_20Lee");
    EXPECT_EQ(fileSafeName("Zo\xC3\xAB"), "Zo\xC3\xAB");
    std::set<std::string> seen;
    for (const char* name : {"Ann!", "Ann?", "Ann_21", "Ann_", "Ann"}) {
        EXPECT_TRUE(seen.insert(fileSafeName(name)).second) << name;
    }
}

// On a disk that ignores case, as macOS and Windows do, names that differ only in case
// would be one file: they are told apart, and every other name stays as it is.
TEST(ExportCsvTest, NamesDifferingOnlyInCaseNeverShareAFile) {
    const struct {
        std::vector<std::string> players;
        bool marked; // the first player's file name carries a mark
    } cases[] = {
        {{"Ann", "ann"}, true},
        {{"ann", "ANN", "Mia"}, true},
        {{"Zo\xC3\xAB", "ZO\xC3\x8B"}, true}, // Zoë and ZOË
        {{"Mia", "Sam"}, false},
        {{"Ann", "Anna"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players[0] + " among " + std::to_string(c.players.size()));
        std::set<std::string> folded;
        for (const std::string& p : c.players) {
            std::string name = exportFileName(p, c.players);
            EXPECT_EQ(name.starts_with(fileSafeName(p)), true) << "still the child's name";
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            EXPECT_TRUE(folded.insert(name).second) << p << " shares a file";
        }
        EXPECT_EQ(exportFileName(c.players[0], c.players) != fileSafeName(c.players[0]), c.marked);
    }
    test::TempDir dir;
    const std::vector<std::string> both{"Ann", "ann"};
    const ExportResult upper = exportRecords(dir.file("exports"), "Ann", both, {}, 1798110733);
    const ExportResult lower = exportRecords(dir.file("exports"), "ann", both, {}, 1798110733);
    ASSERT_TRUE(upper.saved && lower.saved);
    EXPECT_NE(upper.answersPath, lower.answersPath);
}

// Opened by a double-click, a spreadsheet reads UTF-8 only with its byte-order mark.
TEST(ExportCsvTest, BothFilesBeginWithTheByteOrderMark) {
    test::TempDir dir;
    const ExportResult r =
        exportRecords(dir.file("exports"), "Zo\xC3\xAB", {"Zo\xC3\xAB"}, {}, 1798110733);
    ASSERT_TRUE(r.saved);
    for (const std::string& path : {r.answersPath, r.factsPath}) {
        EXPECT_TRUE(test::fileBytes(path).starts_with("\xEF\xBB\xBFplayer,")) << path;
    }
}

TEST(ExportCsvTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    test::TempDir dir;
    const std::string blocker = dir.file("exports");
    test::writeBytes(blocker, "a file where the folder would go");
    const ExportResult r = exportRecords(blocker, "Mia", {"Mia"}, {}, 1798110733);
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(std::filesystem::exists(r.answersPath));
}

TEST(ExportCsvTest, OnlyTheLastFewDaysOfAChildsExportsAreKept) {
    test::TempDir dir;
    const std::string folder = dir.file("exports");
    constexpr std::int64_t day = 24 * 3600;
    constexpr std::int64_t first = 1798110733; // a noon in December 2026
    // A file of another child, or of no date, is not the child's export.
    std::filesystem::create_directories(folder);
    test::writeBytes(dir.file("exports/Mia-answers-notes.csv"), "kept");
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(exportRecords(folder, "Mia", {"Mia", "Mi"}, {}, first + i * day).saved);
        ASSERT_TRUE(exportRecords(folder, "Mia", {"Mia", "Mi"}, {}, first + i * day + 60)
                        .saved); // same day
        ASSERT_TRUE(exportRecords(folder, "Mi", {"Mia", "Mi"}, {}, first).saved);
    }
    std::vector<std::string> mia, mi, other;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        (name.starts_with("Mia-answers-2") || name.starts_with("Mia-facts-2") ? mia
         : name.starts_with("Mi-")                                            ? mi
                                                                              : other)
            .push_back(name);
    }
    EXPECT_EQ(mia.size(), 2 * keptExportDays);
    EXPECT_EQ(mi.size(), 2u);
    EXPECT_EQ(other, std::vector<std::string>{"Mia-answers-notes.csv"});
    EXPECT_TRUE(std::filesystem::exists(
        dir.file("exports/Mia-facts-" + isoLocalTime(first + 3 * day).substr(0, 10) + ".csv")));
    EXPECT_FALSE(std::filesystem::exists(
        dir.file("exports/Mia-answers-" + isoLocalTime(first + 2 * day).substr(0, 10) + ".csv")));
}

} // namespace
} // namespace tgp
