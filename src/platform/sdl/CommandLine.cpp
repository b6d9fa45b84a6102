#include "platform/sdl/CommandLine.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace tgp {

const char* const kUsage =
    "usage: tables-gp [--data-dir DIR] [--device MODEL] [--screen WxH] [--platform NAME]\n"
    "                 [--locale CC] [--window WxH] [--renderer auto|gpu|software]\n"
    "                 [--trace] [--frame-times] [--version] [--restore FILE] [--help]\n"
    "       tables-gp --headless --script FILE [--data-dir DIR]\n"
    "  --data-dir DIR   keep the records, the remembered player and the caches in DIR\n"
    "  --device MODEL   pose as this device model (e.g. iPad, iPhone10,3); default Desktop\n"
    "  --screen WxH     pose with this physical screen in pixels; default the window's\n"
    "  --platform NAME  pose as this platform (e.g. iOS, Android); default the real one\n"
    "  --locale CC      pose with this country code (e.g. GB, US)\n"
    "  --window WxH     open the window at this size; default 60 % of the display's\n"
    "                   width at 16:9, at least 1140x640 where that fits\n"
    "  --renderer R     draw with the graphics processor (gpu) or without (software);\n"
    "                   default auto: software on a Linux machine without one\n"
    "  --trace          write what the game does to the console\n"
    "  --frame-times    write how long each frame took to draw to the console\n"
    "  --version        show the game's version\n"
    "  --restore FILE   replace the records with FILE (say, one of the copies in the\n"
    "                   records folder's backups/) while the game is closed, then stop\n"
    "  --headless       run without a window, on a virtual clock, the session that\n"
    "  --script FILE    FILE describes (taps, typing, time passing), and write what\n"
    "                   the game does to the console; a fresh data folder unless\n"
    "                   --data-dir names one\n"
    "  --help           show this text\n"
    "files, in ~/.local/share/Orvane/TablesGrandPrix/ or the DIR of --data-dir:\n"
    "  maths.sqlite          the players, their won races, racing time and answers\n"
    "  changeUserLayout.json the player last chosen\n"
    "  myRate.json           the answer to the rating question (phones and tablets)\n"
    "  backups/              a copy of maths.sqlite a day, the last five kept\n"
    "  exports/              the CSV files saved from the parents' corner\n"
    "  tables-gp.lock        held while the game runs\n"
    "  caches/               a local log of screen events; by default in\n"
    "                        ~/.cache/Orvane/TablesGrandPrix/ instead\n";

namespace {

bool parseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out > 0;
}

// "1024x768": two positive whole numbers.
bool parseSize(const std::string& text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    return x != std::string::npos && parseInt(std::string_view(text).substr(0, x), w) &&
           parseInt(std::string_view(text).substr(x + 1), h);
}

bool parseCountry(std::string text, std::string& out) {
    if (text.size() != 2 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); })) {
        return false;
    }
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    out = text;
    return true;
}

bool parseRenderer(const std::string& text, RendererChoice& out) {
    static const std::pair<const char*, RendererChoice> kChoices[] = {
        {"auto", RendererChoice::Auto},
        {"gpu", RendererChoice::Gpu},
        {"software", RendererChoice::Software},
    };
    for (const auto& [name, choice] : kChoices) {
        if (text == name) {
            out = choice;
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine line;
    SdlOptions& o = line.platform;
    o.fitDisplay = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--trace") {
            line.trace = true;
            continue;
        }
        if (flag == "--frame-times") {
            line.frameTimes = true;
            continue;
        }
        if (flag == "--help" || flag == "-h") {
            line.help = true;
            continue;
        }
        if (flag == "--version") {
            line.version = true;
            continue;
        }
        if (flag == "--headless") {
            line.headless = true;
            continue;
        }
        const bool takesValue = flag == "--data-dir" || flag == "--device" || flag == "--screen" ||
                                flag == "--platform" || flag == "--locale" || flag == "--window" ||
                                flag == "--renderer" || flag == "--restore" || flag == "--script";
        if (!takesValue) {
            error = "unknown argument " + flag;
            return std::nullopt;
        }
        // A value that looks like a flag means the value was forgotten.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].starts_with("--")) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        const std::string& value = args[++i];
        bool ok = true;
        if (flag == "--data-dir") {
            o.dataDir = value;
        } else if (flag == "--restore") {
            line.restore = value;
        } else if (flag == "--script") {
            line.script = value;
        } else if (flag == "--device") {
            o.deviceModel = value;
        } else if (flag == "--platform") {
            o.platformName = value;
        } else if (flag == "--screen") {
            ok = parseSize(value, o.screenW, o.screenH);
        } else if (flag == "--window") {
            ok = parseSize(value, o.windowW, o.windowH);
            o.fitDisplay = false;
        } else if (flag == "--renderer") {
            ok = parseRenderer(value, o.renderer);
        } else {
            std::string country;
            ok = parseCountry(value, country);
            o.localeCountry = country;
        }
        if (!ok) {
            error = "bad value for " + flag + ": " + value;
            return std::nullopt;
        }
    }
    if (line.headless != !line.script.empty()) {
        error = "--headless and --script go together";
        return std::nullopt;
    }
    return line;
}

} // namespace tgp
