// tgp-artgen <assets-src> <templates-dir> <out-dir> <contact-sheet-dir> [<desktop-icon-dir>]
//
// Renders every picture that an art.json manifest names, in its plain, @2x and @4x
// variants, copies the hand-written asset files beside them and draws one contact
// sheet per folder. Sounds and fonts have build steps of their own and are left alone.
// With a desktop icon folder, the game's icon also goes there in the desktop's sizes,
// NxN/apps/tables-gp.png (the small ones from its simplified picture), and as the
// scalable tables-gp.svg.

#include "contactsheet.hpp"
#include "files.hpp"
#include "manifest.hpp"
#include "render.hpp"
#include "shrink.hpp"
#include "templates.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <sstream>
#include <thread>

namespace artgen {

namespace {

// Scale 2 must stay in this list: renderPicture keeps that variant for the contact sheet, and
// without it the sheets would have no surfaces to draw.
constexpr int SCALES[] = {1, 2, 4};
const std::set<std::string> NOT_COPIED_DIRS = {"audio", "fonts"};

std::string variantFile(const std::string& name, int scale) {
    return scale == 1 ? name + ".png" : name + "@" + std::to_string(scale) + "x.png";
}

// Compares the first path component only: audio/a.wav matches, home/audio/a.wav does not.
bool inOtherSteps(const fs::path& relative) {
    return NOT_COPIED_DIRS.contains(relative.begin()->string());
}

// Every file each picture writes, checked for a second writer before anything is drawn.
std::set<std::string> plannedOutputs(const std::vector<Picture>& pictures) {
    std::map<std::string, std::string> writer;
    for (const auto& p : pictures) {
        for (const std::string& name : {p.name, p.overName}) {
            // An empty overName means the picture has no pressed partner and so claims no files.
            if (name.empty()) {
                continue;
            }
            for (int scale : SCALES) {
                const std::string file = p.folder + "/" + variantFile(name, scale);
                // emplace leaves an existing entry alone, so on a clash it->second still names the
                // first writer for the message.
                auto [it, fresh] = writer.emplace(file, p.where());
                if (!fresh) {
                    throw ArtError(file + " is written twice: by " + it->second + " and by " +
                                   p.where());
                }
            }
        }
    }
    std::set<std::string> files;
    for (const auto& [file, by] : writer) {
        files.insert(file);
    }
    return files;
}

// Lists the files to copy, relative to the assets root. A file that a manifest also draws is an
// error, since the copy and the drawing would both claim the same output path.
std::vector<fs::path> handWrittenFiles(const fs::path& assets, const std::set<std::string>& drawn) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        const fs::path relative = e.path().lexically_relative(assets);
        if (!e.is_regular_file() || inOtherSteps(relative) || relative.filename() == "art.json") {
            continue;
        }
        if (drawn.contains(relative.generic_string())) {
            throw ArtError(relative.generic_string() + " is both committed and drawn");
        }
        files.push_back(relative);
    }
    // Directory iteration has no fixed order; sorting makes the copy order the same on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Pictures dropped from a manifest must not linger in the package.
void removeStalePngs(const fs::path& dir, const std::set<std::string>& keep, bool skipOtherSteps) {
    if (!fs::exists(dir)) {
        return;
    }
    // Collected first and removed afterwards, so that the tree does not change under the iterator.
    std::vector<fs::path> stale;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const fs::path relative = e.path().lexically_relative(dir);
        if (e.is_regular_file() && e.path().extension() == ".png" &&
            !(skipOtherSteps && inOtherSteps(relative)) &&
            !keep.contains(relative.generic_string())) {
            stale.push_back(e.path());
        }
    }
    for (const auto& path : stale) {
        fs::remove(path);
    }
}

void writeShrunk(cairo_surface_t* picture, const fs::path& path) {
    writeIfChanged(shrinkToPng(picture, path), path);
}

// sheetOver stays empty for a picture without a pressed partner, and writeSheets relies on that to
// skip it.
struct Rendered {
    Surface sheetDefault, sheetOver; // the @2x variants, for the contact sheet
};

// Runs on several threads at once, each call with a picture of its own. They do not write to the
// same file because plannedOutputs has already refused any name claimed twice.
Rendered renderPicture(const Picture& p, const std::string& svg, const fs::path& out) {
    Rendered kept;
    for (int scale : SCALES) {
        Surface plain = renderSvg(svg, p, pixelSize(p, scale));
        // Pressed from the full colours, before the plain picture loses them.
        Surface over = p.overName.empty() ? Surface() : pressed(plain.get(), scale);
        writeShrunk(plain.get(), out / p.folder / variantFile(p.name, scale));
        if (over) {
            writeShrunk(over.get(), out / p.folder / variantFile(p.overName, scale));
        }
        // Moving empties both surfaces, so this has to come after the files are written.
        if (scale == 2) {
            kept.sheetDefault = std::move(plain);
            kept.sheetOver = std::move(over);
        }
    }
    return kept;
}

// Pictures are independent, so they are drawn on every core; the first fault wins.
std::vector<Rendered> renderAll(const std::vector<Picture>& pictures,
                                const std::vector<std::string>& svgs, const fs::path& out) {
    // Sized up front, so that each worker fills its own element without a lock and nothing
    // reallocates. Results keep the order of pictures, whichever thread finishes first.
    std::vector<Rendered> rendered(pictures.size());
    std::atomic<std::size_t> next = 0;
    std::mutex faultLock;
    std::exception_ptr fault;
    auto worker = [&] {
        // The atomic increment hands each index to one worker only; a worker ends when it draws an
        // index past the last picture.
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            try {
                rendered[i] = renderPicture(pictures[i], svgs[i], out);
            } catch (...) {
                std::lock_guard lock(faultLock);
                if (!fault) {
                    fault = std::current_exception();
                }
                // Moves the counter to the end so that no worker takes another picture. Those
                // already being drawn are finished, and a later fault among them is dropped.
                next = pictures.size();
            }
        }
    };
    std::vector<std::jthread> threads;
    // hardware_concurrency may return 0 when the count is unknown; one worker then does all the
    // work.
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back(worker);
    }
    // Destroying a jthread joins it. After this line no worker runs, so fault and rendered can be
    // read without the lock.
    threads.clear();
    if (fault) {
        std::rethrow_exception(fault);
    }
    return rendered;
}

// Sheets lie side by side in one directory, so the folder "a/b" becomes a_b.png.
std::string sheetFile(const std::string& folder) {
    std::string name = folder;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".png";
}

// Returns the file names written, which run then uses as the set to keep when it clears old
// sheets.
std::set<std::string> writeSheets(const std::vector<Picture>& pictures,
                                  const std::vector<Rendered>& rendered, const fs::path& dir) {
    std::map<std::string, std::vector<SheetItem>> byFolder;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto& items = byFolder[pictures[i].folder];
        // The items only borrow these surfaces; rendered must outlive the drawing below.
        items.push_back({pictures[i].name, rendered[i].sheetDefault.get()});
        if (rendered[i].sheetOver) {
            items.push_back({pictures[i].overName, rendered[i].sheetOver.get()});
        }
    }
    std::set<std::string> sheets;
    for (const auto& [folder, items] : byFolder) {
        writeContactSheet(folder, items, dir / sheetFile(folder));
        sheets.insert(sheetFile(folder));
    }
    return sheets;
}

// The small sizes come from a picture of their own, drawn for them on a pixel grid: the
// large icon shrunk to 16 pixels is a blot.
constexpr int SMALL_ICON_SIZES[] = {16, 24, 32};
constexpr int LARGE_ICON_SIZES[] = {48, 64, 128, 256, 512};
const std::string ICON_FOLDER = "icon";
const std::string ICON_NAME = "tables-gp";
const std::string SMALL_ICON_NAME = "tables-gp-small";

void writeDesktopIcons(const std::vector<Picture>& pictures, const std::vector<std::string>& svgs,
                       const fs::path& dir) {
    const auto write = [&](const std::string& name, std::span<const int> sizes) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const Picture& p = pictures[i];
            if (p.folder != ICON_FOLDER || p.name != name) {
                continue;
            }
            if (name == ICON_NAME) {
                writeIfChanged(svgs[i], dir / (ICON_NAME + ".svg"));
            }
            for (int size : sizes) {
                const std::string square = std::to_string(size) + "x" + std::to_string(size);
                writeShrunk(renderSvg(svgs[i], p, {size, size}).get(),
                            dir / square / "apps" / (ICON_NAME + ".png"));
            }
            return;
        }
        throw ArtError(ICON_FOLDER + "/" + name + ": the game's icon is in no manifest");
    };
    write(ICON_NAME, LARGE_ICON_SIZES);
    write(SMALL_ICON_NAME, SMALL_ICON_SIZES);
}

// A cropped picture is its template filled as for the picture it is cut from, with the
// root viewBox moved to its window: inside the original's rectangle it is drawn exactly as
// the original is.
std::string fillCropped(Templates& templates, const Picture& p) {
    Picture whole = p;
    whole.width = p.ofWidth;
    whole.height = p.ofHeight;
    std::string svg = templates.fill(whole);
    const std::string key = "viewBox=\"";
    const std::size_t from = svg.find(key);
    // A missing attribute passes npos on, so the one test below catches both that and a missing
    // closing quote. The search takes the first viewBox in the text as the root's.
    const std::size_t to = from == std::string::npos ? from : svg.find('"', from + key.size());
    if (to == std::string::npos) {
        throw ArtError(p.where() + ": a cropped picture needs the root viewBox");
    }
    std::ostringstream box;
    // Converts the window from design units to plain pixels: 570 x 320 at (57, 0) becomes "52 0
    // 520 320".
    box << p.atX * PLAIN_X << ' ' << p.atY * PLAIN_Y << ' ' << p.width * PLAIN_X << ' '
        << p.height * PLAIN_Y;
    svg.replace(from + key.size(), to - from - key.size(), box.str());
    return svg;
}

void run(const fs::path& assets, const fs::path& templatesDir, const fs::path& out,
         const fs::path& sheetDir, const fs::path& iconDir) {
    if (!fs::is_directory(assets)) {
        throw ArtError(assets.string() + ": no such folder");
    }
    const std::vector<Picture> pictures = readManifests(assets, templatesDir);
    Templates templates(templatesDir);
    std::vector<std::string> svgs;
    for (const auto& p : pictures) {
        svgs.push_back(p.cropped ? fillCropped(templates, p) : templates.fill(p));
    }
    std::vector<Picture> shown;
    std::vector<std::string> shownSvgs;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].shown) {
            shown.push_back(pictures[i]);
            shownSvgs.push_back(svgs[i]);
        }
    }
    const std::set<std::string> drawn = plannedOutputs(shown);
    const std::vector<fs::path> copied = handWrittenFiles(assets, drawn);

    for (const auto& file : copied) {
        writeIfChanged(readBytes(assets / file), out / file);
    }
    const std::vector<Rendered> rendered = renderAll(shown, shownSvgs, out);
    const std::set<std::string> sheets = writeSheets(shown, rendered, sheetDir);

    std::set<std::string> keep = drawn;
    for (const auto& file : copied) {
        keep.insert(file.generic_string());
    }
    removeStalePngs(out, keep, true);
    removeStalePngs(sheetDir, sheets, false);
    if (!iconDir.empty()) {
        writeDesktopIcons(pictures, svgs, iconDir);
    }
    std::printf("tgp-artgen: %zu pictures, %zu files copied, %zu contact sheets\n", shown.size(),
                copied.size(), sheets.size());
}

} // namespace

} // namespace artgen

int main(int argc, char** argv) {
    // argc counts the program's name, so these are four or five arguments.
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: tgp-artgen <assets-src> <templates-dir> <out-dir> <sheet-dir> "
                             "[<desktop-icon-dir>]\n");
        return 2;
    }
    try {
        artgen::run(argv[1], argv[2], argv[3], argv[4], argc == 6 ? argv[5] : "");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tgp-artgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
