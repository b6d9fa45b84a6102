#include "fitwords.hpp"

#include "render.hpp"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

namespace artgen {

namespace {

constexpr int MAX_ROUNDS = 16;
// Ink a hair wider than its room (rounding in the measure) still fits.
constexpr double SLACK = 0.01;

struct Line {
    std::size_t from = 0, to = 0; // the <text ...> tag in the document
    std::string tag;
    std::string text; // its words, for the report
    double room = 0, x = 0, y = 0;
    std::string group;
    double scale = 1;
    double shift = 0; // down, to keep it between the edges
};

std::string attribute(const std::string& tag, const std::string& name) {
    const std::regex re("\\s" + name + "=\"([^\"]*)\"");
    std::smatch m;
    return std::regex_search(tag, m, re) ? m[1].str() : std::string();
}

double number(const std::string& text, const std::string& what, const Picture& picture) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0') {
        throw ArtError(picture.where() + ": a fitted line needs a number for " + what + ", not '" +
                       text + "'");
    }
    return v;
}

std::vector<Line> markedLines(const std::string& svg, const Picture& picture) {
    std::vector<Line> lines;
    for (std::size_t at = svg.find("<text"); at != std::string::npos;
         at = svg.find("<text", at + 1)) {
        const std::size_t end = svg.find('>', at);
        const std::string tag = svg.substr(at, end + 1 - at);
        const std::string room = attribute(tag, "data-fit");
        if (room.empty()) {
            continue;
        }
        Line line;
        line.from = at;
        line.to = end + 1;
        line.tag = tag;
        line.room = number(room, "data-fit", picture);
        line.x = number(attribute(tag, "x"), "x", picture);
        line.y = number(attribute(tag, "y"), "y", picture);
        line.group = attribute(tag, "data-fit-group");
        const std::size_t close = svg.find("</text>", end);
        line.text = svg.substr(end + 1, close - end - 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string fitId(std::size_t i) {
    return "tgp-fit-" + std::to_string(i);
}

std::string fittedTag(const Line& line, std::size_t i, const Language& language) {
    std::string tag = line.tag;
    std::string extra = " id=\"" + fitId(i) + "\"";
    if (language.rightToLeft) {
        extra += " direction=\"rtl\"";
    }
    if (line.scale < 1 || line.shift != 0) {
        std::ostringstream t;
        t << "translate(" << line.x << ' ' << line.y + line.shift << ") scale(" << line.scale
          << ") translate(" << -line.x << ' ' << -line.y << ')';
        const std::string had = attribute(tag, "transform");
        if (had.empty()) {
            extra += " transform=\"" + t.str() + "\"";
        } else {
            const std::string old = " transform=\"" + had + "\"";
            tag.replace(tag.find(old), old.size(), " transform=\"" + had + ' ' + t.str() + "\"");
        }
    }
    tag.insert(5, extra);
    return tag;
}

std::string withLines(const std::string& svg, const std::vector<Line>& lines,
                      const Language& language) {
    std::string out;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out.append(svg, pos, lines[i].from - pos);
        out += fittedTag(lines[i], i, language);
        pos = lines[i].to;
    }
    out.append(svg, pos);
    return out;
}

struct HandleDeleter {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// Each line's ink in the template's units, as librsvg lays it out.
std::vector<RsvgRectangle> measure(const std::string& svg, std::size_t count,
                                   const Picture& picture) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleDeleter> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle) {
        const std::string why = error ? error->message : "unreadable SVG";
        g_clear_error(&error);
        throw ArtError(picture.where() + ": " + why);
    }
    const RsvgRectangle viewport{0, 0, picture.width * PLAIN_X, picture.height * PLAIN_Y};
    std::vector<RsvgRectangle> inks(count);
    for (std::size_t i = 0; i < count; ++i) {
        RsvgRectangle logical;
        const std::string id = "#" + fitId(i);
        if (!rsvg_handle_get_geometry_for_layer(handle.get(), id.c_str(), &viewport, &inks[i],
                                                &logical, &error)) {
            const std::string why = error ? error->message : "cannot be measured";
            g_clear_error(&error);
            throw ArtError(picture.where() + ": line " + std::to_string(i + 1) + ": " + why);
        }
    }
    return inks;
}

} // namespace

std::vector<FittedLine> measureLines(const std::string& svg, const Picture& picture) {
    static const Language english;
    std::vector<Line> lines = markedLines(svg, picture);
    const std::vector<RsvgRectangle> inks =
        measure(withLines(svg, lines, english), lines.size(), picture);
    std::vector<FittedLine> measured;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        measured.push_back({lines[i].text, lines[i].room, inks[i].width, inks[i].y,
                            inks[i].y + inks[i].height, 1});
    }
    return measured;
}

std::string fitWords(const std::string& svg, const Picture& picture, const Language& language,
                     const std::vector<FittedLine>& reach, std::vector<FittedLine>* fitted) {
    std::string source = svg;
    if (!language.faces.empty()) {
        const std::string spartan = "font-family=\"League Spartan\"";
        const std::string both = "font-family=\"League Spartan, " + language.faces + "\"";
        for (std::size_t at = source.find(spartan); at != std::string::npos;
             at = source.find(spartan, at + both.size())) {
            source.replace(at, spartan.size(), both);
        }
    }
    std::vector<Line> lines = markedLines(source, picture);
    if (lines.size() != reach.size()) {
        throw ArtError(picture.where() + ": the " + language.code + " picture has " +
                       std::to_string(lines.size()) + " lines of words, the English one " +
                       std::to_string(reach.size()));
    }
    const double height = picture.height * PLAIN_Y;
    bool changed = false;
    for (int round = 0;; ++round) {
        const std::vector<RsvgRectangle> inks =
            measure(withLines(source, lines, language), lines.size(), picture);
        std::map<std::string, double> groupScale;
        std::vector<double> wanted(lines.size(), 1);
        bool moved = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const RsvgRectangle& ink = inks[i];
            if (ink.width <= 0) {
                continue; // an empty line
            }
            if (ink.width > lines[i].room + SLACK) {
                wanted[i] = lines[i].room / ink.width;
            }
            // Taller than the room between the edges: smaller; else moved between them.
            const double top = std::min(0.0, reach[i].top);
            const double bottom = std::max(height, reach[i].bottom);
            if (ink.height > bottom - top + SLACK) {
                wanted[i] = std::min(wanted[i], (bottom - top) / ink.height);
            } else if (wanted[i] == 1 && ink.y < top - SLACK) {
                lines[i].shift += top - ink.y;
                moved = true;
            } else if (wanted[i] == 1 && ink.y + ink.height > bottom + SLACK) {
                lines[i].shift -= ink.y + ink.height - bottom;
                moved = true;
            }
            if (!lines[i].group.empty()) {
                auto [it, fresh] = groupScale.emplace(lines[i].group, wanted[i]);
                it->second = std::min(it->second, wanted[i]);
            }
        }
        bool fits = !moved;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double w = lines[i].group.empty()
                                 ? wanted[i]
                                 : std::min(wanted[i], groupScale[lines[i].group]);
            if (w < 1) {
                fits = false;
                // A group's other lines follow its smallest, not their own measure.
                lines[i].scale *= w;
            }
        }
        if (fits) {
            if (fitted) {
                fitted->clear();
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    fitted->push_back({lines[i].text, lines[i].room, inks[i].width, inks[i].y,
                                       inks[i].y + inks[i].height, lines[i].scale});
                }
            }
            break;
        }
        changed = true;
        if (round == MAX_ROUNDS) {
            throw ArtError(picture.where() + ": the " + language.code +
                           " words do not fit however small they are set");
        }
    }
    if (!changed && language.faces.empty() && !language.rightToLeft) {
        return svg;
    }
    return withLines(source, lines, language);
}

} // namespace artgen
