#pragma once
// A child's record as two CSV files a parent can open in any spreadsheet: one row per
// answer and one per fact. UTF-8 with a byte-order mark, a header row, ISO dates, CRLF line
// ends; each file is written whole or not at all.

#include "parents/mastery.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tgp {

std::string answersCsv(const std::vector<AnswerRow>& rows);
std::string factsCsv(const std::string& player, const FactGrid& grid);

// One field as CSV needs it: quoted when it holds a comma, a quote or a line end, and
// with a leading ' when a spreadsheet would take it for a formula (a name is typed by a
// child and could begin with "=").
std::string csvField(const std::string& text);

// A player's name as part of a file name: letters, digits, "-" and UTF-8 stay, every
// other byte becomes _ and its two hex digits, so no name reaches outside the folder and
// two names never share a file.
std::string fileSafeName(const std::string& player);

struct ExportResult {
    bool saved = false;
    std::string answersPath, factsPath;
};

// How many days' exports of a child are kept: a new day's files replace the oldest.
inline constexpr std::size_t keptExportDays = 3;

// Each export holds the whole history, so older days' files say nothing more: of the files
// named as `path` but for another date in place of `day`, only the newest keptExportDays
// stay.
void keepRecentExports(const std::string& path, const std::string& day);

// A file name for the player among all the players: fileSafeName, and where another
// player's name differs only in case ("Ann" and "ann"), a mark of its exact spelling, so
// that the two never share a file on a disk that ignores case.
std::string exportFileName(const std::string& player, const std::vector<std::string>& players);

// Writes <folder>/<name>-answers-<date>.csv and <name>-facts-<date>.csv, making the folder
// when it is missing, and keeps only the child's last keptExportDays days of them; <name>
// is exportFileName among `players`. The date is the local day of nowUnixSeconds.
ExportResult exportRecords(const std::string& folder, const std::string& player,
                           const std::vector<std::string>& players,
                           const std::vector<AnswerRow>& rows, std::int64_t nowUnixSeconds);

} // namespace tgp
