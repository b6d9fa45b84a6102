#include "parents/exportCsv.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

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

TEST(ExportCsvTest, AFolderThatCannotBeMadeIsReportedAndNothingIsWritten) {
    test::TempDir dir;
    const std::string blocker = dir.file("exports");
    test::writeBytes(blocker, "a file where the folder would go");
    const ExportResult r = exportRecords(blocker, "Mia", {}, 1798110733);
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
        ASSERT_TRUE(exportRecords(folder, "Mia", {}, first + i * day).saved);
        ASSERT_TRUE(exportRecords(folder, "Mia", {}, first + i * day + 60).saved); // same day
        ASSERT_TRUE(exportRecords(folder, "Mi", {}, first).saved);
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
