#include "LayoutCheck.hpp"

#include "platform/sdl/SdlPlatform.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace tgp::assets {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double DESIGN_W = 570, DESIGN_H = 320;
// The plain variant has one pixel per content unit of a 520-wide content area.
constexpr double PLAIN_X = 520.0 / 570.0;
constexpr double MIN_TOUCH = 40;
// Pictures are sized in whole pixels, so a rectangle may differ from its picture's shape a
// little; more than this and the picture looks squashed.
constexpr double ASPECT_SLACK = 0.04;

// All three variants exist, each twice the last; the plain size, for shape checks.
std::pair<int, int> checkVariants(const std::string& folder, const std::string& name) {
    const fs::path dir = assetDir() / folder;
    const auto plain = pngSize(dir / (name + ".png"));
    EXPECT_GT(plain.first, 0) << folder << "/" << name << ".png missing";
    for (int scale : {2, 4}) {
        const auto variant = pngSize(dir / (name + "@" + std::to_string(scale) + "x.png"));
        EXPECT_EQ(variant, std::make_pair(plain.first * scale, plain.second * scale))
            << folder << "/" << name << "@" << scale << "x.png";
    }
    return plain;
}

} // namespace

void checkShape(const std::string& where, const Rect& r, std::pair<int, int> px) {
    if (px.first == 0 || px.second == 0) {
        return;
    }
    const double pictureAspect = (px.first / PLAIN_X) / px.second;
    const double rectAspect = r.w / r.h;
    EXPECT_NEAR(rectAspect / pictureAspect, 1.0, ASPECT_SLACK)
        << where << ": a " << r.w << " x " << r.h << " rectangle stretches its picture";
}

fs::path assetDir() {
    return TGP_ASSET_DIR;
}

std::map<std::string, Rect> layoutOf(const std::string& folder) {
    std::map<std::string, Rect> rects;
    std::ifstream in(assetDir() / folder / "layout.json");
    if (!in) {
        ADD_FAILURE() << folder << ": no layout.json";
        return rects;
    }
    const json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("layout") || !doc["layout"].is_array()) {
        ADD_FAILURE() << folder << ": layout.json is not a layout";
        return rects;
    }
    for (const json& e : doc["layout"]) {
        const bool wellFormed =
            e.is_object() && e.contains("image") && e["image"].is_string() &&
            e.value("x", json()).is_number() && e.value("y", json()).is_number() &&
            e.value("width", json()).is_number() && e.value("height", json()).is_number();
        if (!wellFormed) {
            ADD_FAILURE() << folder << ": malformed entry " << e.dump();
            continue;
        }
        const std::string key = e["image"];
        EXPECT_FALSE(rects.contains(key)) << folder << ": " << key << " twice";
        rects[key] = {e["x"], e["y"], e["width"], e["height"]};
        EXPECT_GT(rects[key].w, 0) << folder << "/" << key;
        EXPECT_GT(rects[key].h, 0) << folder << "/" << key;
    }
    return rects;
}

std::string overName(const Screen& screen, const std::string& defaultName) {
    if (const auto it = screen.overNames.find(defaultName); it != screen.overNames.end()) {
        return it->second;
    }
    const std::string suffix = "_default";
    EXPECT_TRUE(defaultName.ends_with(suffix)) << defaultName << " is no _default name";
    return defaultName.substr(0, defaultName.size() - suffix.size()) + "_over";
}

std::pair<int, int> pngSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) ||
        std::string(head.begin() + 12, head.begin() + 16) != "IHDR") {
        return {0, 0};
    }
    const auto be32 = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return {be32(16), be32(20)};
}

void checkScreen(const Screen& screen) {
    SCOPED_TRACE(screen.folder);
    const bool hasKeys = !(screen.pictureKeys.empty() && screen.buttonKeys.empty() &&
                           screen.placeKeys.empty() && screen.placedPictures.empty());
    const auto rects = hasKeys ? layoutOf(screen.folder) : std::map<std::string, Rect>{};

    std::set<std::string> known;
    for (const auto* keys : {&screen.pictureKeys, &screen.buttonKeys, &screen.placeKeys}) {
        for (const auto& key : *keys) {
            known.insert(key);
            EXPECT_TRUE(rects.contains(key)) << "layout lacks " << key;
        }
    }
    for (const auto& [key, picture] : screen.placedPictures) {
        known.insert(key);
    }
    for (const auto& [key, r] : rects) {
        EXPECT_TRUE(known.contains(key)) << key << " is looked up by no screen";
        if (screen.outside.contains(key)) {
            continue;
        }
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= DESIGN_W && r.y + r.h <= DESIGN_H)
            << key << " (" << r.x << ", " << r.y << ", " << r.w << " x " << r.h
            << ") leaves the design space";
    }

    for (const auto& key : screen.pictureKeys) {
        const auto px = checkVariants(screen.folder, key);
        if (rects.contains(key)) {
            checkShape(key, rects.at(key), px);
        }
    }
    for (const auto& key : screen.buttonKeys) {
        const auto px = checkVariants(screen.folder, key);
        EXPECT_EQ(checkVariants(screen.folder, overName(screen, key)), px)
            << key << " and its pressed picture differ in size";
        if (rects.contains(key)) {
            checkShape(key, rects.at(key), px);
        }
    }
    for (const auto& name : screen.pictures) {
        checkVariants(screen.folder, name);
    }
    for (const auto& [key, picture] : screen.placedPictures) {
        const fs::path path(picture);
        const auto px = checkVariants(path.parent_path().string(), path.filename().string());
        EXPECT_TRUE(rects.contains(key)) << "layout lacks " << key;
        if (rects.contains(key)) {
            checkShape(key + " with " + picture, rects.at(key), px);
        }
    }

    std::vector<std::string> touched = screen.buttonKeys;
    touched.insert(touched.end(), screen.touchKeys.begin(), screen.touchKeys.end());
    for (const auto& key : touched) {
        if (rects.contains(key)) {
            const Rect& r = rects.at(key);
            EXPECT_TRUE(r.w >= MIN_TOUCH && r.h >= MIN_TOUCH)
                << key << " is too small for a finger: " << r.w << " x " << r.h;
        }
    }
    // Two controls on one rectangle are one control in two states (open and locked).
    for (std::size_t i = 0; i < touched.size(); ++i) {
        for (std::size_t j = i + 1; j < touched.size(); ++j) {
            if (!rects.contains(touched[i]) || !rects.contains(touched[j])) {
                continue;
            }
            const Rect& a = rects.at(touched[i]);
            const Rect& b = rects.at(touched[j]);
            EXPECT_TRUE(a == b || !a.overlaps(b)) << touched[i] << " overlaps " << touched[j];
        }
    }
    for (const auto& [label, button] : screen.labels) {
        if (rects.contains(label) && rects.contains(button)) {
            EXPECT_TRUE(rects.at(button).contains(rects.at(label)))
                << label << " sticks out of " << button;
        }
    }
}

void checkTextsFit(const std::vector<TextCase>& texts) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir documents;
    SdlOptions options;
    options.dataDir = documents.path().string();
    options.packageDir = assetDir().string();
    SdlPlatform platform(options);
    constexpr float WIDTH = 480, HEIGHT = 300;
    platform.setContentSize(WIDTH, HEIGHT);
    for (const auto& c : texts) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.key + ": \"" + c.text + "\"");
        const Rect box = layoutOf(c.folder).at(c.key);
        float w = 0, h = 0;
        platform.measureText(c.text, {c.font, c.size}, w, h);
        ASSERT_GT(w, 0) << "font " << c.font << " missing";
        EXPECT_LE(w * DESIGN_W / WIDTH, box.w);
        EXPECT_LE(h * DESIGN_H / HEIGHT, box.h);
    }
}

} // namespace tgp::assets
