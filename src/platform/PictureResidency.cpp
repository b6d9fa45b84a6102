#include "platform/PictureResidency.hpp"

#include <algorithm>

namespace tgp {

void PictureResidency::track(const std::shared_ptr<FilePicture>& picture) {
    picture->drawnInFrame_ = frame_;
    pictures_.push_back(picture);
}

bool PictureResidency::use(const FilePicture& picture) {
    picture.drawnInFrame_ = frame_;
    picture.neverDrawn_ = false;
    if (!picture.resident_ && !picture.lost_) {
        picture.resident_ = picture.reload();
        picture.lost_ = !picture.resident_;
    }
    return picture.resident_;
}

std::size_t PictureResidency::releaseUndrawn() {
    std::erase_if(pictures_, [](const std::weak_ptr<FilePicture>& p) { return p.expired(); });
    std::size_t released = 0;
    for (const auto& weak : pictures_) {
        const auto picture = weak.lock();
        if (picture->drawnInFrame_ == frame_) {
            continue;
        }
        if (picture->resident_) {
            picture->drop();
            picture->resident_ = false;
            ++released;
        } else if (picture->neverDrawn_) {
            picture->drop();
            picture->neverDrawn_ = false;
        }
    }
    return released;
}

std::size_t PictureResidency::residentCount() const {
    return residents().size();
}

std::vector<std::shared_ptr<const FilePicture>> PictureResidency::residents() const {
    std::vector<std::shared_ptr<const FilePicture>> out;
    for (const auto& weak : pictures_) {
        if (auto picture = weak.lock(); picture && picture->resident()) {
            out.push_back(std::move(picture));
        }
    }
    return out;
}

} // namespace tgp
