// Which file a picture comes from: the variant in force, and the language's own picture
// where the package has one.

#include "platform/headless/HeadlessPlatform.hpp"
#include "shell/Images.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tgp {
namespace {

class ImagesTest : public ::testing::Test {
  protected:
    test::TempDir package, documents;
    HeadlessPlatform platform{{package.path().string(), documents.path().string()}};
    Images images{platform, "@2x"};

    ImagesTest() {
        for (const char* file :
             {"home/title.png", "home/title@2x.png", "home/track.png", "home/track@2x.png",
              "home/note.png", "home/note@2x.png", "home/go_default@2x.png",
              "locale/fr/home/title.png", "locale/fr/home/title@2x.png", "locale/fr/home/note.png",
              "locale/fr/home/go_default@2x.png"}) {
            std::filesystem::create_directories((package.path() / file).parent_path());
            test::writeBytes(package.path() / file, test::pngHeader(2, 2));
        }
    }
};

TEST_F(ImagesTest, TheLanguagesPictureWhereThePackageHasOneElseTheEnglish) {
    const struct {
        const char* language;
        const char* asked;
        const char* shown;
    } cases[] = {
        {"en", "home/title.png", "home/title@2x.png"},
        {"fr", "home/title.png", "locale/fr/home/title@2x.png"},
        {"fr", "home/track.png", "home/track@2x.png"}, // no words: one picture for all
        // A browser holds only its variant; the words in French beat a sharper English.
        {"fr", "home/note.png", "locale/fr/home/note.png"},
        {"de", "home/title.png", "home/title@2x.png"}, // no German pictures in this package
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.asked);
        images.setLanguage(c.language);
        EXPECT_EQ(images.picture(c.asked)->source(), c.shown);
    }
    images.setLanguage("fr");
    EXPECT_EQ(images.exact("home/go_default@2x.png")->source(), "locale/fr/home/go_default@2x.png")
        << "a button's picture, named with its variant";
    images.setLanguage("en");
    EXPECT_EQ(images.exact("home/go_default@2x.png")->source(), "home/go_default@2x.png");
}

TEST_F(ImagesTest, AChangeOfLanguageReachesThePicturesAskedForAfterIt) {
    images.setLanguage("fr");
    const ImagePtr french = images.picture("home/title.png");
    EXPECT_EQ(images.picture("home/title.png"), french) << "kept for every screen to share";
    images.setLanguage("en");
    EXPECT_EQ(images.picture("home/title.png")->source(), "home/title@2x.png");
    EXPECT_EQ(french->source(), "locale/fr/home/title@2x.png") << "the one on show stays";
}

} // namespace
} // namespace tgp
