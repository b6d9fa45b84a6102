#include "ShellFixture.hpp"

#include "shell/AssetError.hpp"
#include "shell/Layout.hpp"
#include "shell/factory.hpp"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

namespace tgp {
namespace {

class LayoutTest : public test::ShellFixture {
  protected:
    void SetUp() override {
        writeFile("home/layout.json", R"({
            "meta": {"made": "by hand"},
            "layout": [
                {"image": "help_button_default", "x": 10, "y": 20, "width": 57, "height": 32},
                {"image": "logo", "x": 1, "y": 2, "width": 3, "height": 4, "note": "old"},
                {"image": "logo", "x": 100, "y": 200, "width": 30, "height": 40},
                {"image": "10_00_countdown_txt", "x": 0, "y": 0, "width": 114, "height": 10}
            ]})");
    }
};

TEST_F(LayoutTest, PathsAreFolderRelative) {
    EXPECT_EQ(joinpath("home"), "home/layout.json");
    EXPECT_EQ(imagepath("home", "background_homescreen"), "home/background_homescreen.png");
}

TEST_F(LayoutTest, LaterEntryWinsAndOtherMembersAreIgnored) {
    LayoutTable table;
    buildLayoutFromFile(platform, "home", table);
    EXPECT_EQ(table.size(), 3u);
    const LayoutEntry& logo = layoutEntry(table, "logo");
    EXPECT_EQ(logo.x, 100);
    EXPECT_EQ(logo.height, 40);
    EXPECT_EQ(layoutEntry(table, "10_00_countdown_txt").width, 114);
}

TEST_F(LayoutTest, FillingKeepsKeysTheFileDoesNotMention) {
    LayoutTable table{{"mine", {"mine", 1, 2, 3, 4}}, {"logo", {"logo", 0, 0, 0, 0}}};
    buildLayoutFromFile(platform, "home", table);
    EXPECT_EQ(layoutEntry(table, "mine").width, 3);
    EXPECT_EQ(layoutEntry(table, "logo").x, 100);
}

TEST_F(LayoutTest, MissingOrFaultyFileOrKeyIsAnAssetError) {
    LayoutTable table;
    EXPECT_THROW(buildLayoutFromFile(platform, "nowhere", table), AssetError);
    writeFile("broken/layout.json", "{\"layout\": [");
    EXPECT_THROW(buildLayoutFromFile(platform, "broken", table), AssetError);
    writeFile("partial/layout.json",
              R"({"layout": [{"image": "ok", "x": 1, "y": 1, "width": 1, "height": 1},
                             {"image": "bad", "x": 1}]})");
    EXPECT_THROW(buildLayoutFromFile(platform, "partial", table), AssetError);
    EXPECT_TRUE(table.empty()); // a faulty file adds nothing
    buildLayoutFromFile(platform, "home", table);
    EXPECT_THROW(layoutEntry(table, "no_such_key"), AssetError);
}

TEST_F(LayoutTest, ReadJsonFileGivesNothingForAMissingFile) {
    EXPECT_EQ(readJsonFile(platform, "home/none.json"), std::nullopt);
    EXPECT_EQ(readJsonFile(platform, "home/layout.json")->at("meta").at("made"), "by hand");
}

TEST_F(LayoutTest, ElementsArePlacedInContentUnits) {
    LayoutTable table;
    buildLayoutFromFile(platform, "home", table);
    const Rect r = toContent(conf, layoutEntry(table, "logo"));
    EXPECT_FLOAT_EQ(r.x, 100 * conf.CONTENT_SCALE_X);
    EXPECT_FLOAT_EQ(r.y, 200 * conf.CONTENT_SCALE_Y);
    EXPECT_FLOAT_EQ(r.w, 30 * conf.CONTENT_SCALE_X);
    EXPECT_FLOAT_EQ(r.h, 40 * conf.CONTENT_SCALE_Y);
}

// The help button's pictures under each variant suffix.
class ButtonNaming : public LayoutTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ButtonNaming, ButtonPicturesCarryTheSuffix) {
    const std::string suffix = GetParam();
    Images suffixed(platform, suffix);
    Context withSuffix{platform, analytics, conf, suffixed, timers, sound, trace};
    writePng("home/help_button_default" + suffix + ".png");
    writePng("home/help_button_over" + suffix + ".png");
    LayoutTable table;
    buildLayoutFromFile(platform, "home", table);
    Group parent;
    auto button = newButton(withSuffix, parent, "home", table, "help_button_default");
    EXPECT_EQ(button->normalPath(), "home/help_button_default" + suffix + ".png");
    EXPECT_EQ(button->overPath(), "home/help_button_over" + suffix + ".png");
    EXPECT_EQ(button->name, "help_button_default");
    EXPECT_EQ(button->rect(), toContent(conf, layoutEntry(table, "help_button_default")));
}

INSTANTIATE_TEST_SUITE_P(Suffixes, ButtonNaming, ::testing::Values("", "@2x", "@4x"));

TEST_F(LayoutTest, PlainPictureTakesItsVariantWhenThereIsOne) {
    LayoutTable table;
    buildLayoutFromFile(platform, "home", table);
    Group parent;
    writePng("home/logo.png");
    EXPECT_THROW(newPicture(ctx, parent, "home", table, "help_button_default"), AssetError);
    EXPECT_EQ(newPicture(ctx, parent, "home", table, "logo")->image()->source(), "home/logo.png");
    writePng("home/other.png");
    writePng("home/other@2x.png");
    auto pic = newPicture(ctx, parent, "home", table, "logo", "other");
    EXPECT_EQ(pic->path(), "home/other.png");
    EXPECT_EQ(pic->image()->source(), "home/other@2x.png"); // this device runs at @2x
    EXPECT_EQ(pic->name, "logo");
}

TEST_F(LayoutTest, AlignedTextAlignsInTheEntryWidth) {
    LayoutTable table;
    buildLayoutFromFile(platform, "home", table);
    Group parent;
    auto left = newText(ctx, parent, table, "10_00_countdown_txt", "00:00", {"Futura-Medium", 12});
    EXPECT_EQ(left->style().boxWidth, 0);
    auto centred = newText(ctx, parent, table, "10_00_countdown_txt", "00:00",
                           {"Futura-Medium", 12, {}, Align::Center});
    EXPECT_FLOAT_EQ(centred->style().boxWidth, 114 * conf.CONTENT_SCALE_X);
    EXPECT_EQ(centred->x(), 0);
}

} // namespace
} // namespace tgp
