#include "parents/exportCsv.hpp"

#include "platform/files.hpp"
#include "questions/raceTypes.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tgp {

namespace {

constexpr const char* EOL = "\r\n";
// Without it a spreadsheet opened by a double-click reads the file in the computer's own
// code page, and "Zoë" comes out garbled.
constexpr const char* BOM = "\xEF\xBB\xBF";

std::string row(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty()) {
            line += ',';
        }
        line += csvField(field);
    }
    return line + EOL;
}

std::string shownType(const std::string& id) {
    const auto type = parseRaceType(id);
    return type ? std::string(raceTypeInfo(*type).shownName) : id;
}

std::string yesNo(bool b) {
    return b ? "yes" : "no";
}

bool isDate(std::string_view text) {
    return text.size() == 10 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); }) &&
           text[4] == '-' && text[7] == '-';
}

// The same file of other days (only the date in the name differs), oldest first.
std::vector<std::filesystem::path> sameFileOtherDays(const std::filesystem::path& written,
                                                     std::size_t dateAt) {
    const std::string name = written.filename().string();
    const std::string before = name.substr(0, dateAt), after = name.substr(dateAt + 10);
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(written.parent_path(), error), end;
         !error && it != end; it.increment(error)) {
        const std::string other = it->path().filename().string();
        if (other.size() == name.size() && other.starts_with(before) && other.ends_with(after) &&
            isDate(std::string_view(other).substr(dateAt, 10))) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

std::string csvField(const std::string& text) {
    std::string field = text;
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos) {
        field.insert(field.begin(), '\'');
    }
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string answersCsv(const std::vector<AnswerRow>& rows) {
    std::string csv =
        row({"player", "answered_at", "table", "multiplier", "answer", "hidden", "race_type",
             "level", "round", "right_first_tap", "wrong_taps", "ms", "skipped"});
    for (const AnswerRow& r : rows) {
        csv += row({r.user_name, r.answeredAt, std::to_string(r.que1), std::to_string(r.que2),
                    std::to_string(r.que1 * r.que2),
                    r.missing == HiddenFactor::Multiplier ? "multiplier" : "", shownType(r.type),
                    std::to_string(r.level), std::to_string(r.round), yesNo(r.firstTap),
                    std::to_string(r.wrongTaps), std::to_string(r.ms), yesNo(r.skipped)});
    }
    return csv;
}

std::string factsCsv(const std::string& player, const FactGrid& grid) {
    std::string csv = row({"player", "table", "multiplier", "answer", "tries", "right_first_tap",
                           "median_ms", "mastery"});
    for (const auto& line : grid) {
        for (const FactStats& f : line) {
            csv += row({player, std::to_string(f.que1), std::to_string(f.que2),
                        std::to_string(f.answer()), std::to_string(f.tries),
                        std::to_string(f.firstTapRight),
                        f.medianMs > 0 ? std::to_string(f.medianMs) : "", masteryName(f.mastery)});
        }
    }
    return csv;
}

std::string fileSafeName(const std::string& player) {
    constexpr std::array<char, 16> hex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                          '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string safe;
    for (const char c : player) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte >= 0x80;
        if (kept) {
            safe += c;
        } else {
            safe += '_';
            safe += hex[byte >> 4];
            safe += hex[byte & 0xf];
        }
    }
    return safe;
}

void keepRecentExports(const std::string& path, const std::string& day) {
    const std::filesystem::path written(path);
    const std::size_t dateAt = written.filename().string().rfind(day);
    if (dateAt == std::string::npos) {
        return;
    }
    const auto files = sameFileOtherDays(written, dateAt);
    for (std::size_t i = 0; i + keptExportDays < files.size(); ++i) {
        std::error_code ignored;
        std::filesystem::remove(files[i], ignored);
    }
}

namespace {

// ASCII letters in one case and other bytes as one: two names equal so may be one file on
// a disk that ignores case, as macOS and Windows do by default.
std::string caseFolded(const std::string& name) {
    std::string folded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        folded += byte >= 0x80 ? '?' : static_cast<char>(std::tolower(byte));
    }
    return folded;
}

} // namespace

std::string exportFileName(const std::string& player, const std::vector<std::string>& players) {
    const std::string folded = caseFolded(player);
    const bool clashes = std::any_of(players.begin(), players.end(), [&](const std::string& other) {
        return other != player && caseFolded(other) == folded;
    });
    if (!clashes) {
        return fileSafeName(player);
    }
    // FNV-1a of the exact spelling, after "__", which fileSafeName never writes.
    std::uint32_t hash = 2166136261u;
    for (const char c : player) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char mark[16];
    std::snprintf(mark, sizeof mark, "__%08X", static_cast<unsigned>(hash));
    return fileSafeName(player) + mark;
}

ExportResult exportRecords(const std::string& folder, const std::string& player,
                           const std::vector<std::string>& players,
                           const std::vector<AnswerRow>& rows, std::int64_t nowUnixSeconds) {
    const std::string day = isoLocalTime(nowUnixSeconds).substr(0, 10);
    const std::string stem = folder + "/" + exportFileName(player, players) + "-";
    ExportResult result{false, stem + "answers-" + day + ".csv", stem + "facts-" + day + ".csv"};
    result.saved = ensureDirectory(folder) &&
                   writeFileAtomically(result.answersPath, BOM + answersCsv(rows)) &&
                   writeFileAtomically(result.factsPath, BOM + factsCsv(player, factGrid(rows)));
    if (result.saved) {
        keepRecentExports(result.answersPath, day);
        keepRecentExports(result.factsPath, day);
    }
    return result;
}

} // namespace tgp
