#pragma once
// Pictures loaded from files give their pixels back while nothing on show draws them
// and take them again when next drawn, so kept screens that are out of sight hold no
// pixels. Both backends keep their file pictures here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tgp {

class FilePicture {
  public:
    virtual ~FilePicture() = default;
    bool resident() const { return resident_; }

  protected:
    FilePicture() = default;
    // Its pixels are taken when it is first drawn.
    struct NotYetLoaded {};
    explicit FilePicture(NotYetLoaded) : resident_(false), neverDrawn_(true) {}
    FilePicture(const FilePicture&) = delete;
    FilePicture& operator=(const FilePicture&) = delete;
    // Takes the pixels from the file again; false when it can no longer be read.
    virtual bool reload() const = 0;
    virtual void drop() const = 0;

  private:
    friend class PictureResidency;
    mutable bool resident_ = true;
    mutable bool lost_ = false;       // a reload failed; not tried again every frame
    mutable bool neverDrawn_ = false; // what it holds for its first draw can go too
    mutable std::uint64_t drawnInFrame_ = 0;
};

class PictureResidency {
  public:
    void track(const std::shared_ptr<FilePicture>& picture);
    void beginFrame() { ++frame_; }
    // Called for each picture the frame draws. False when it has no pixels to draw.
    bool use(const FilePicture& picture);
    // Frees every tracked picture the latest frame did not draw; returns how many.
    std::size_t releaseUndrawn();
    std::size_t residentCount() const;
    // Those holding their pixels now, for tests and diagnostics.
    std::vector<std::shared_ptr<const FilePicture>> residents() const;

  private:
    std::uint64_t frame_ = 0;
    std::vector<std::weak_ptr<FilePicture>> pictures_;
};

} // namespace tgp
