#pragma once
// The desktop game's command line. It lets a developer (and the end-to-end test) pose as
// any device: a model and screen for the content area, a platform for the rating alert,
// a locale for the book pages, and a data folder of its own.

#include "platform/sdl/SdlOptions.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tgp {

struct CommandLine {
    SdlOptions platform;
    bool trace = false;
    bool frameTimes = false;
    bool help = false;
    bool version = false;
    // Put this copy of the records in place, then stop without opening a window.
    std::string restore;
    // Run the session this file describes on the headless platform, without a window.
    bool headless = false;
    std::string script;
};

extern const char* const kUsage;

// The arguments after the program's name; nullopt, with the reason in error, when one is
// unknown, lacks its value or is malformed.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

} // namespace tgp
