#pragma once
// The one way a diagnostic for the developer or a parent reaches stderr: a single line
// under the program's name, so it can be told apart in whatever log it lands. Header
// only, so that the records, below everything else, can use it too.

#include <cstdio>
#include <string>
#include <string_view>

namespace tgp {

inline void warn(std::string_view message) {
    std::string line = "tables-gp: ";
    line += message;
    line += '\n';
    // One write, so lines from a crash handler or another thread are not interleaved.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace tgp
