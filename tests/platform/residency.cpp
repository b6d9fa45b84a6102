/*
 * Checks that pictures the latest frame did not draw give up their pixels and load them again at
 * their next draw. The tests track fake pictures that count their reload and drop calls, so no
 * real files are needed. They play frames through beginFrame and use, then call releaseUndrawn,
 * which judges by the frame begun last.
 */
#include "platform/PictureResidency.hpp"

#include <gtest/gtest.h>

namespace tgp {
namespace {

class FakePicture : public FilePicture {
  public:
    using FilePicture::NotYetLoaded;
    FakePicture() = default;
    explicit FakePicture(NotYetLoaded later) : FilePicture(later) {}
    // Mutable because the overrides that count are const.
    mutable int reloads = 0, drops = 0;
    bool readable = true;

  private:
    bool reload() const override {
        ++reloads;
        return readable;
    }
    void drop() const override { ++drops; }
};

struct Residency : ::testing::Test {
    PictureResidency residency;
    std::shared_ptr<FakePicture> a = std::make_shared<FakePicture>();
    std::shared_ptr<FakePicture> b = std::make_shared<FakePicture>();
    Residency() {
        residency.track(a);
        residency.track(b);
    }
    // There is no call to end a frame: it lasts until the next beginFrame. Each picture listed
    // must be usable, so failing reloads are tested without this helper.
    void frame(std::initializer_list<const FakePicture*> drawn) {
        residency.beginFrame();
        for (const FakePicture* p : drawn) {
            EXPECT_TRUE(residency.use(*p));
        }
    }
};

TEST_F(Residency, OnlyWhatTheLatestFrameDrewKeepsItsPixels) {
    frame({a.get(), b.get()});
    frame({a.get()});
    EXPECT_EQ(residency.releaseUndrawn(), 1u);
    EXPECT_TRUE(a->resident());
    EXPECT_FALSE(b->resident());
    EXPECT_EQ(b->drops, 1);
    EXPECT_EQ(residency.releaseUndrawn(), 0u) << "released once, not again";
    EXPECT_EQ(b->drops, 1);
    EXPECT_EQ(residency.residentCount(), 1u);
}

TEST_F(Residency, AReleasedPictureReloadsWhenNextDrawn) {
    frame({});
    residency.releaseUndrawn();
    EXPECT_EQ(residency.residentCount(), 0u);
    frame({a.get(), a.get()});
    EXPECT_TRUE(a->resident());
    EXPECT_EQ(a->reloads, 1) << "drawn twice in a frame, loaded once";
    EXPECT_EQ(b->reloads, 0);
}

TEST_F(Residency, AFileThatCannotBeReadAgainIsNotTriedEveryFrame) {
    frame({});
    residency.releaseUndrawn();
    a->readable = false;
    for (int i = 0; i < 3; ++i) {
        residency.beginFrame();
        EXPECT_FALSE(residency.use(*a));
    }
    // The failure is remembered: three frames ask for the picture, and the file is tried once.
    EXPECT_EQ(a->reloads, 1);
    EXPECT_FALSE(a->resident());
}

TEST_F(Residency, ALaterPictureLoadsAtItsFirstDrawOrLetsGoOfWhatItHeldForIt) {
    const auto drawn = std::make_shared<FakePicture>(FakePicture::NotYetLoaded{});
    const auto hidden = std::make_shared<FakePicture>(FakePicture::NotYetLoaded{});
    residency.track(drawn);
    residency.track(hidden);
    // Tracked pictures that have not been loaded yet do not count as resident.
    EXPECT_EQ(residency.residentCount(), 2u) << "a and b";
    frame({a.get(), b.get(), drawn.get()});
    EXPECT_EQ(drawn->reloads, 1);
    EXPECT_TRUE(drawn->resident());
    EXPECT_EQ(residency.releaseUndrawn(), 0u) << "what was never loaded is not released";
    // It had no pixels to release, yet it is told to drop what it held for its first load, and
    // this is not counted in the result above.
    EXPECT_EQ(hidden->drops, 1);
    EXPECT_EQ(drawn->drops, 0);
    frame({a.get(), b.get(), drawn.get()});
    residency.releaseUndrawn();
    EXPECT_EQ(hidden->drops, 1) << "let go of once";
    frame({hidden.get()});
    EXPECT_EQ(hidden->reloads, 1);
    EXPECT_TRUE(hidden->resident());
}

TEST_F(Residency, PicturesNoLongerHeldAreForgotten) {
    // This was the last owner, so the picture is destroyed although it is still tracked: tracking
    // does not keep it alive.
    b.reset();
    frame({a.get()});
    EXPECT_EQ(residency.releaseUndrawn(), 0u);
    EXPECT_EQ(residency.residentCount(), 1u);
}

} // namespace
} // namespace tgp
