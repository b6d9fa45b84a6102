#pragma once
// Checks of one screen's built asset folder against what its screen looks up: the layout
// keys, the pictures in all three variants, the button pairs, and that rectangles lie in
// the 570 x 320 design space and fit their pictures. Failures are reported with gtest and
// name the folder and key.

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tgp::assets {

struct Screen {
    std::string folder{};
    // Keys that are also the names of pictures of this folder.
    std::vector<std::string> pictureKeys{};
    // Button keys (the _default name); their _over partner must exist too.
    std::vector<std::string> buttonKeys{};
    // Keys that are only rectangles: texts, fields, strips, pictures of other folders.
    std::vector<std::string> placeKeys{};
    // Pictures of this folder that the screen loads without a key of their own.
    std::vector<std::string> pictures{};
    // Picture keys that react to a finger, held to a button's minimum size.
    std::vector<std::string> touchKeys{};
    // Text keys that must lie inside a button: label key -> button key.
    std::map<std::string, std::string> labels{};
    // Keys that lie outside the design space on purpose (edge masks, the table strip).
    std::set<std::string> outside{};
    // Pressed partners named otherwise than _default -> _over.
    std::map<std::string, std::string> overNames{};
    // Keys drawn with pictures of other names or folders: key -> "folder/name". Each picture
    // must exist in every variant and have the key's shape.
    std::multimap<std::string, std::string> placedPictures{};
};

struct Rect {
    double x, y, w, h;
    bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool contains(const Rect& o) const {
        return o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h;
    }
    bool operator==(const Rect&) const = default;
};

std::filesystem::path assetDir();
// The folder's layout entries by key; a gtest failure when the file is missing or malformed.
std::map<std::string, Rect> layoutOf(const std::string& folder);
// "a_default" -> "a_over", unless the screen names the partner otherwise.
std::string overName(const Screen& screen, const std::string& defaultName);
// Width and height of a PNG from its header; {0, 0} when the file is no PNG.
std::pair<int, int> pngSize(const std::filesystem::path& path);

// Expects the picture's plain variant to have the rectangle's shape, within rounding.
void checkShape(const std::string& where, const Rect& r, std::pair<int, int> plainSize);

// Runs every check of the screen's folder.
void checkScreen(const Screen& screen);

struct TextCase {
    const char* folder;
    const char* key;
    const char* text; // the longest the box is given
    const char* font;
    float size;
};

// Texts are set at their sizes in content units whatever the device, so they are measured
// in the game's own fonts on the narrowest and shortest content area, 480 x 300, where a
// design unit is smallest; each must fit its layout box.
void checkTextsFit(const std::vector<TextCase>& texts);

} // namespace tgp::assets
