#include "platform/Analytics.hpp"
#include "platform/KeyValueBox.hpp"
#include "platform/files.hpp"
#include "support/TempDir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace tgp {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicWriteTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    test::TempDir dir;
    const std::string path = dir.file("a.json");
    ASSERT_TRUE(writeFileAtomically(path, "a much longer first content"));
    ASSERT_TRUE(writeFileAtomically(path, "short"));

    EXPECT_EQ(readWholeFile(path), "short");
    EXPECT_THAT(entries(dir.path()), ::testing::ElementsAre("a.json"));
}

TEST(AtomicWriteTest, FailsWithoutHarmWhereTheFileCannotBeReplaced) {
    test::TempDir dir;
    EXPECT_FALSE(writeFileAtomically(dir.file("no-such-folder/a.json"), "x"));
    fs::create_directory(dir.path() / "taken");
    test::writeBytes(dir.path() / "taken" / "inside", "kept");

    EXPECT_FALSE(writeFileAtomically(dir.file("taken"), "x"));

    EXPECT_EQ(test::fileBytes(dir.path() / "taken" / "inside"), "kept");
    EXPECT_THAT(entries(dir.path()), ::testing::ElementsAre("taken"));
}

TEST(ReadWholeFileTest, ReadsBinaryContentAndNothingForMissingFilesOrFolders) {
    test::TempDir dir;
    const std::string bytes("one\0two\nthree", 13);
    test::writeBytes(dir.path() / "b", bytes);
    EXPECT_EQ(readWholeFile(dir.file("b")), bytes);
    EXPECT_EQ(readWholeFile(dir.file("missing")), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.path().string()), std::nullopt);
}

TEST(EnsureDirectoryTest, MakesParentsAndRefusesAFileInTheWay) {
    test::TempDir dir;
    EXPECT_TRUE(ensureDirectory(dir.file("a/b/c")));
    EXPECT_TRUE(fs::is_directory(dir.path() / "a" / "b" / "c"));
    EXPECT_TRUE(ensureDirectory(dir.file("a/b/c")));
    test::writeBytes(dir.path() / "f", "x");
    EXPECT_FALSE(ensureDirectory(dir.file("f")));
}

TEST(KeyValueBoxTest, EntriesSurviveReopening) {
    test::TempDir dir;
    {
        KeyValueBox box(dir.path().string(), "myRate");
        EXPECT_EQ(box.getInt("status"), std::nullopt);
        box.setInt("status", 20);
        box.setInt("timestamp", 1'700'000'000);
        box.setInt("status", 21);
        ASSERT_TRUE(box.save());
        EXPECT_EQ(box.filePath(), dir.file("myRate.json"));
    }
    const KeyValueBox again(dir.path().string(), "myRate");
    EXPECT_EQ(again.getInt("status"), 21);
    EXPECT_EQ(again.getInt("timestamp"), 1'700'000'000);
    EXPECT_EQ(KeyValueBox(dir.path().string(), "other").getInt("status"), std::nullopt);
}

TEST(KeyValueBoxTest, ADamagedBoxOpensEmptyAndSavesCleanly) {
    for (const std::string damaged : {"{\"status\": 2", "[1, 2]", "", "{\"status\": \"two\"}"}) {
        SCOPED_TRACE(damaged);
        test::TempDir dir;
        test::writeBytes(dir.path() / "myRate.json", damaged);
        KeyValueBox box(dir.path().string(), "myRate");
        EXPECT_EQ(box.getInt("status"), std::nullopt);
        box.setInt("status", 1);
        ASSERT_TRUE(box.save());
        EXPECT_EQ(KeyValueBox(dir.path().string(), "myRate").getInt("status"), 1);
    }
}

std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

TEST(FileAnalyticsTest, AppendsOneLinePerEventAndNeverTheKey) {
    test::TempDir dir;
    const std::string path = dir.file("events.jsonl");
    const std::string key = "TGP7K2M9QX4R8W1N5B3V";
    {
        FileAnalytics analytics(path);
        analytics.init(key, "flurry");
        analytics.logEvent("Sound on");
    }
    FileAnalytics later(path);
    later.init(key, "flurry");
    later.init(key, "flurry");
    later.logEvent("Race selection \"7\"");

    const std::string written = test::fileBytes(path);
    EXPECT_EQ(written.find(key), std::string::npos);
    const auto lines = jsonLines(written);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["provider"], "flurry");
    EXPECT_EQ(lines[0]["event"], "Sound on");
    EXPECT_EQ(lines[1]["event"], "Race selection \"7\"");
    for (const auto& line : lines) {
        EXPECT_EQ(line.size(), 3u);
        EXPECT_TRUE(line["t"].is_number_integer());
    }
}

TEST(FileAnalyticsTest, StaysUnderItsSizeDroppingTheOldestEvents) {
    test::TempDir dir;
    const std::string path = dir.file("events.jsonl");
    FileAnalytics analytics(path, 400);
    analytics.init("", "flurry");
    for (int i = 0; i < 100; ++i) {
        analytics.logEvent("Event " + std::to_string(i));
    }
    EXPECT_THAT(entries(dir.path()), ::testing::ElementsAre("events.jsonl", "events.jsonl.1"));
    EXPECT_LE(fs::file_size(path), 400u);
    EXPECT_LE(fs::file_size(path + ".1"), 400u);
    const auto older = jsonLines(test::fileBytes(path + ".1"));
    const auto newer = jsonLines(test::fileBytes(path));
    ASSERT_FALSE(newer.empty());
    ASSERT_FALSE(older.empty());
    EXPECT_EQ(newer.back()["event"], "Event 99");
    // The two files hold the latest events without a gap.
    EXPECT_EQ(older.back()["event"],
              "Event " + std::to_string(99 - static_cast<int>(newer.size())));
}

// The start of a lossless WebP file of w x h pixels.
std::string webpHeader(std::uint32_t w, std::uint32_t h) {
    const std::uint32_t bits = (w - 1) | ((h - 1) << 14) | (1u << 28);
    std::string out = "RIFF" + std::string(4, '\1') + "WEBPVP8L" + std::string(4, '\1') + "\x2F";
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
    return out + std::string(8, '\0');
}

TEST(PictureHeaderTest, GivesTheSizeAndRefusesWhatNoScreenNeeds) {
    test::TempDir dir;
    const std::string file = dir.file("p.png");
    const struct {
        std::string bytes;
        bool accepted;
    } cases[] = {
        {test::pngHeader(2080, 1280), true},
        {test::pngHeader(4096, 4096), true},
        {test::pngHeader(20000, 20000), false},
        {test::pngHeader(4097, 4096), false}, // pixels
        {test::pngHeader(8193, 1), false},    // side
        {test::pngHeader(0, 10), false},
        {test::pngHeader(10, 10).substr(0, 20), false},
        {"GIF89a" + std::string(30, '\0'), false},
        {webpHeader(2080, 1280), true},
        {webpHeader(8193, 1), false},
        {webpHeader(10, 10).substr(0, 24), false},
        {"RIFF" + std::string(30, '\0'), false},
    };
    for (const auto& c : cases) {
        test::writeBytes(file, c.bytes);
        int w = 0, h = 0;
        EXPECT_EQ(pictureHeaderSize(file, w, h), c.accepted) << c.bytes.size();
    }
    int w = 0, h = 0;
    test::writeBytes(file, test::pngHeader(2080, 1280));
    ASSERT_TRUE(pictureHeaderSize(file, w, h));
    EXPECT_EQ(w, 2080);
    EXPECT_EQ(h, 1280);
    EXPECT_FALSE(pictureHeaderSize(dir.file("missing.png"), w, h));
    test::writeBytes(file, webpHeader(570, 320));
    ASSERT_TRUE(pictureHeaderSize(file, w, h));
    EXPECT_EQ(w, 570);
    EXPECT_EQ(h, 320);
}

TEST(StaleTempFilesTest, OnlyWhatAnAtomicWriteLeftIsRemoved) {
    test::TempDir dir;
    for (const char* name : {"changeUserLayout.json.tmp-Ab3xQz", "maths.sqlite.tmp-restore-77",
                             "maths.sqlite", "changeUserLayout.json", "notes.tmp"}) {
        test::writeBytes(dir.path() / name, "x");
    }
    fs::create_directory(dir.path() / "kept.tmp-dir");
    removeStaleTempFiles(dir.path().string());
    EXPECT_THAT(entries(dir.path()), ::testing::ElementsAre("changeUserLayout.json", "kept.tmp-dir",
                                                            "maths.sqlite", "notes.tmp"));
    removeStaleTempFiles(dir.file("missing"));
}

TEST(RecordingAnalyticsTest, KeepsKeyProviderAndEvents) {
    RecordingAnalytics analytics;
    analytics.init("KEY", "flurry");
    analytics.init("KEY", "flurry");
    analytics.logEvent("Help");
    EXPECT_EQ(analytics.initCount, 2);
    EXPECT_EQ(analytics.key, "KEY");
    EXPECT_EQ(analytics.provider, "flurry");
    EXPECT_THAT(analytics.events, ::testing::ElementsAre("Help"));
}

} // namespace
} // namespace tgp
