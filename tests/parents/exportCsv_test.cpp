#include "parents/exportCsv.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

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

} // namespace
} // namespace tgp
