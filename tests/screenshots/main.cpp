// Reference screenshots: drives the real game on SDL's software renderer to every screen
// and overlay, at one row of the content-area table, and compares each frame with its
// committed picture. On a mismatch the actual frame and a difference picture are left in
// the output folder. With --update the references are rewritten instead. With --languages
// it takes the row of every language instead, kept in the references' languages/ folder.
//
//   tgp_screenshots --device ipad --reference DIR --out DIR [--languages] [--update] [SHOT...]

#include "ShotGame.hpp"
#include "compare.hpp"
#include "shots.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tgp::test;

// Windows of each screen's shape, small enough to keep the references small.
const ShotDevice DEVICES[] = {
    // 4:3, plain pictures, bands above and below.
    {"ipad", "iPad", 0, 0, 480, 360},
    // A wide phone: the pictures in their @4x form, scaled down; bands at the sides.
    {"iphone", "iPhone", 2436, 1125, 693, 320},
    // The desktop's own 1140 x 640 window, drawn at half its size: the pictures in their
    // @2x form.
    {"desktop", "Desktop", 1140, 640, 570, 320},
    // A 20:9 phone, 2400 x 1080, at 30 %: wide bands at the sides, @4x pictures.
    {"phone20x9", "Android", 2400, 1080, 720, 324},
    // A 4:3 tablet, 2048 x 1536, at a third: bands above and below, @4x pictures.
    {"tablet4x3", "iPad", 2048, 1536, 683, 512},
};

// Every screen fills its bands with its own scenery: a pure black pixel there is a band
// left empty. Returns how many such pixels the frame has.
long blackBandPixels(const fs::path& frame, const tgp::test::ShotGame& game) {
    SDL_Surface* loaded = IMG_Load(frame.c_str());
    if (loaded == nullptr) {
        return -1;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        return -1;
    }
    const tgp::Rect content = game.contentPixels(rgba->w, rgba->h);
    long black = 0;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const bool inside = x >= std::floor(content.x) &&
                                x < std::ceil(content.x + content.w) &&
                                y >= std::floor(content.y) && y < std::ceil(content.y + content.h);
            black += !inside && (row[x] & 0xFFFFFF) == 0;
        }
    }
    SDL_FreeSurface(rgba);
    return black;
}

struct Args {
    const ShotDevice* device = nullptr;
    fs::path reference, out;
    bool update = false;
    bool languages = false;
    std::set<std::string> only;

    const std::vector<Shot>& taken() const { return languages ? languageRow() : shots(); }
    fs::path referenceDir() const { return reference / (languages ? "languages" : device->name); }
};

bool parse(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--device" && hasValue) {
            const std::string name = argv[++i];
            for (const ShotDevice& d : DEVICES) {
                if (d.name == name) {
                    args.device = &d;
                }
            }
        } else if (arg == "--reference" && hasValue) {
            args.reference = argv[++i];
        } else if (arg == "--out" && hasValue) {
            args.out = argv[++i];
        } else if (arg == "--update") {
            args.update = true;
        } else if (arg == "--languages") {
            args.languages = true;
        } else if (!arg.starts_with("--")) {
            args.only.insert(arg);
        } else {
            return false;
        }
    }
    return args.device != nullptr && !args.reference.empty() && !args.out.empty();
}

// Runs one shot's script in a fresh game; false, with the reason said, when it fails.
bool take(const Shot& shot, const Args& args, const fs::path& actual) {
    try {
        setenv("LANGUAGE", shot.language, 1);
        ShotGame game(*args.device, shot.localeCountry);
        shot.script(game);
        if (!game.complaints().empty()) {
            std::printf("FAIL %s: the game complained:\n%s", shot.name, game.complaints().c_str());
            return false;
        }
        if (!game.saveFrame(actual.string())) {
            std::printf("FAIL %s: the frame could not be saved\n", shot.name);
            return false;
        }
        if (const long black = blackBandPixels(actual, game); black != 0) {
            std::printf("FAIL %s: %ld pixels of the bands are black\n", shot.name, black);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        std::printf("FAIL %s: %s\n", shot.name, e.what());
        return false;
    }
}

bool check(const Shot& shot, const Args& args) {
    const fs::path reference = args.referenceDir() / (std::string(shot.name) + ".png");
    const fs::path actual = args.out / (std::string(shot.name) + ".png");
    if (!take(shot, args, actual)) {
        return false;
    }
    if (args.update) {
        fs::create_directories(reference.parent_path());
        fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
        std::printf("wrote %s\n", reference.string().c_str());
        return true;
    }
    if (!fs::exists(reference)) {
        std::printf("FAIL %s: no reference %s; regenerate.sh writes it\n", shot.name,
                    reference.string().c_str());
        return false;
    }
    const Tolerance tolerance;
    const fs::path diff = args.out / (std::string(shot.name) + ".diff.png");
    const Comparison c =
        comparePictures(actual.string(), reference.string(), tolerance, diff.string());
    if (c.matches(tolerance)) {
        fs::remove(actual);
        fs::remove(diff);
        std::printf("ok   %s\n", shot.name);
        return true;
    }
    if (!c.sameSize) {
        std::printf("FAIL %s: not the reference's size; see %s\n", shot.name,
                    actual.string().c_str());
    } else {
        std::printf("FAIL %s: %ld of %ld pixels differ; see %s and %s\n", shot.name, c.differing,
                    c.pixels, actual.string().c_str(), diff.string().c_str());
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) {
        std::fprintf(
            stderr,
            "usage: %s --device ipad|iphone|desktop|phone20x9|tablet4x3 --reference DIR --out DIR "
            "[--languages] [--update] [SHOT...]\n",
            argv[0]);
        return 2;
    }
    for (const std::string& name : args.only) {
        if (std::none_of(args.taken().begin(), args.taken().end(),
                         [&name](const Shot& s) { return name == s.name; })) {
            std::fprintf(stderr, "no shot named %s\n", name.c_str());
            return 2;
        }
    }
    fs::create_directories(args.out);
    int failed = 0;
    for (const Shot& shot : args.taken()) {
        if (args.only.empty() || args.only.contains(shot.name)) {
            failed += check(shot, args) ? 0 : 1;
        }
    }
    std::printf("%d failed\n", failed);
    return failed == 0 ? 0 : 1;
}
