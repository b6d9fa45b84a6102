#pragma once
// The art manifests: assets/<folder>/art.json names every picture of the folder, the
// template it is drawn from, its size in design units and the template's parameters.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace artgen {

namespace fs = std::filesystem;

// A fault in the art sources; the message names the picture or file at fault.
struct ArtError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Picture {
    std::string folder;   // relative to the assets root, "/" separated
    std::string name;     // file name without ".png"
    std::string overName; // the pressed partner's name, or empty
    std::string templateName;
    double width = 0, height = 0; // design units
    std::map<std::string, std::string> params;
    // "crop": {"of": [w, h], "at": [x, y]}: the template drawn as for a picture of w x h,
    // seen through a window of this picture's size whose top-left lies at x, y of it (all
    // in design units). A window larger than w x h, at negative x and y, shows what the
    // template draws beyond its picture's edges: the scenery a screen continues into the
    // letterbox bands.
    bool cropped = false;
    double ofWidth = 0, ofHeight = 0, atX = 0, atY = 0;
    // "shown": false: no screen shows it, so it is not drawn into the game's assets; only
    // what asks for it by name draws it (the desktop's small icons).
    bool shown = true;
    std::string where() const { return folder + "/" + name; }
};

// Every picture of every art.json under the assets root, in folder order, then manifest order.
// A manifest's "include" names shared picture sets, <set>.set.json in setsDir, drawn into
// that folder as if listed there (before its own pictures).
std::vector<Picture> readManifests(const fs::path& assetsRoot, const fs::path& setsDir);

} // namespace artgen
