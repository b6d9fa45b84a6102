#include "players/widgets.hpp"

#include "shell/Context.hpp"
#include "shell/sound.hpp"

namespace tgp {

std::shared_ptr<ImageButton> newLabelledButton(Context& ctx, Group& parent,
                                               const std::string& folder, const LayoutTable& layout,
                                               const std::string& key, const std::string& labelKey,
                                               const std::string& label, const TextStyle& style,
                                               std::function<void()> action) {
    auto button = newButton(ctx, parent, folder, layout, key);
    button->onRelease = [action = std::move(action)](ImageButton&) { action(); };
    if (!labelKey.empty()) {
        newText(ctx, parent, layout, labelKey, label, style);
    }
    return button;
}

void CarPicture::show(Context& ctx, Group& parent, const LayoutTable& layout,
                      const std::string& path) {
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

const std::string& CarPicture::path() const {
    static const std::string none;
    return picture_ ? picture_->path() : none;
}

void PlayerOverlay::loadLayout() {
    buildLayoutFromFile(ctx.folders, name(), layout);
}

std::shared_ptr<ImageButton> PlayerOverlay::button(const std::string& key,
                                                   std::function<void()> action) {
    return newLabelledButton(ctx, view(), name(), layout, key, "", "", {}, std::move(action));
}

std::shared_ptr<ImageButton> PlayerOverlay::labelledButton(const std::string& key,
                                                           const std::string& labelKey,
                                                           const std::string& label,
                                                           const TextStyle& style,
                                                           std::function<void()> action) {
    return newLabelledButton(ctx, view(), name(), layout, key, labelKey, label, style,
                             std::move(action));
}

std::shared_ptr<Text> PlayerOverlay::text(const std::string& key, const std::string& text,
                                          const TextStyle& style) {
    return newText(ctx, view(), layout, key, text, style);
}

void PlayerOverlay::nav() {
    ctx.sound.playSound(NAV_SOUND);
}

Screen* PlayerOverlay::opener(const Params& params) const {
    if (Screen* parent = paramScreen(params, "parent_scene")) {
        return parent;
    }
    return ctx.scenes ? ctx.scenes->currentScene() : nullptr;
}

} // namespace tgp
