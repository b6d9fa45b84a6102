#include "shell/LayoutScreen.hpp"

#include "shell/Context.hpp"

namespace tgp {

std::shared_ptr<Picture> Placer::picture(const std::string& key, const std::string& image,
                                         const std::string& bleedPath) const {
    return newPicture(ctx_, into_, folder_, layout_, key, image, bleedPath);
}

std::shared_ptr<Picture> Placer::suffixedPicture(const std::string& key,
                                                 const std::string& image) const {
    return newSuffixedPicture(ctx_, into_, folder_, layout_, key, image);
}

std::shared_ptr<ImageButton> Placer::button(const std::string& key, const std::string& normal,
                                            const std::string& over) const {
    return newButton(ctx_, into_, folder_, layout_, key, normal, over);
}

std::shared_ptr<Text> Placer::text(const std::string& key, const std::string& shown,
                                   const TextStyle& style) const {
    return newText(ctx_, into_, layout_, key, shown, style);
}

void LayoutScreen::loadLayout() {
    buildLayoutFromFile(ctx.folders, folder, layout);
}

} // namespace tgp
