/*
 * Builds buttons with an optional text over them and keeps one car picture on show at a time. The
 * overlay's helpers hand their own placer to the free labelledButton(), so plain and labelled
 * buttons share one release path. CarPicture holds its picture from show() until remove() or the
 * next show().
 */
#include "players/widgets.hpp"

#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

std::shared_ptr<ImageButton> labelledButton(const Placer& place, const std::string& key,
                                            const std::string& labelKey, const std::string& label,
                                            const TextStyle& style, std::function<void()> action) {
    auto button = place.button(key);
    button->onRelease = [action = std::move(action)](ImageButton&) { action(); };
    // An empty labelKey means a button without a text, which is how PlayerOverlay::button() calls
    // this.
    if (!labelKey.empty()) {
        place.text(labelKey, label, style);
    }
    return button;
}

void CarPicture::show(Context& ctx, Group& parent, const LayoutTable& layout,
                      const std::string& path) {
    // The old picture must leave the display before its handle is overwritten, or it would stay
    // there beside the new one.
    remove();
    picture_ = newPictureAt(ctx, parent, path, toContent(ctx.conf, layoutEntry(layout, CAR_KEY)));
    picture_->name = CAR_KEY;
}

void CarPicture::remove() {
    if (picture_) {
        picture_->removeSelf();
        picture_.reset();
    }
}

// Copy the result if it must outlast the next show() or remove(). Without a picture it refers to a
// static empty string, so it never dangles.
const std::string& CarPicture::path() const {
    static const std::string none;
    return picture_ ? picture_->path() : none;
}

std::shared_ptr<ImageButton> PlayerOverlay::button(const std::string& key,
                                                   std::function<void()> action) {
    return tgp::labelledButton(place(), key, "", "", {}, std::move(action));
}

std::shared_ptr<ImageButton> PlayerOverlay::labelledButton(const std::string& key,
                                                           const std::string& labelKey,
                                                           const std::string& label,
                                                           const TextStyle& style,
                                                           std::function<void()> action) {
    return tgp::labelledButton(place(), key, labelKey, label, style, std::move(action));
}

void PlayerOverlay::nav() {
    ctx.sound.playSound(NAV_SOUND);
}

} // namespace tgp
