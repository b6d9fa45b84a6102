#include "shell/Images.hpp"

#include "shell/AssetError.hpp"

namespace tgp {

Images::Images(Renderer& renderer, std::string suffix)
    : renderer_(renderer), suffix_(std::move(suffix)) {}

ImagePtr Images::picture(const std::string& path) {
    ImagePtr image = optional(path);
    if (!image) {
        throw AssetError("missing picture " + path);
    }
    return image;
}

void Images::setLanguage(const std::string& language) {
    if (language != language_) {
        language_ = language;
        cache_.clear();
    }
}

ImagePtr Images::localised(const std::string& path) {
    return language_ == "en" ? nullptr : renderer_.loadImage("locale/" + language_ + "/" + path);
}

ImagePtr Images::optional(const std::string& path) {
    if (const auto it = cache_.find(path); it != cache_.end()) {
        return it->second;
    }
    // The language's picture in the variant in force, else its plain one (a browser fetches
    // only its variant), else the English ones.
    ImagePtr image;
    if (!suffix_.empty()) {
        image = localised(withSuffix(path));
    }
    if (!image) {
        image = localised(path);
    }
    if (!image && !suffix_.empty()) {
        image = renderer_.loadImage(withSuffix(path));
    }
    if (!image) {
        image = renderer_.loadImage(path);
    }
    cache_.emplace(path, image);
    return image;
}

ImagePtr Images::exact(const std::string& path) {
    // Keyed apart from picture(): "a.png" asked exactly must not answer with its variant.
    const std::string key = "=" + path;
    if (const auto it = cache_.find(key); it != cache_.end()) {
        return it->second;
    }
    ImagePtr image = localised(path);
    if (!image) {
        image = renderer_.loadImage(path);
    }
    if (!image) {
        throw AssetError("missing picture " + path);
    }
    cache_.emplace(key, image);
    return image;
}

std::string Images::withSuffix(const std::string& path) const {
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return path + suffix_;
    }
    return path.substr(0, dot) + suffix_ + path.substr(dot);
}

} // namespace tgp
