// The headless runner's script: a session that runs to its end says so, and a line it
// cannot play stops it with a failure, never a trace that looks complete.

#include "entry/headless/script.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tgp::test {
namespace {

struct Played {
    int status;
    std::string trace;
};

Played play(const std::string& script) {
    TempDir dir;
    writeBytes(dir.path() / "s", script);
    std::FILE* out = std::tmpfile();
    const int status = runScript(dir.file("s"), TGP_ASSET_DIR, "", out);
    std::string trace;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) {
        trace.push_back(static_cast<char>(c));
    }
    std::fclose(out);
    return {status, trace};
}

TEST(HeadlessScript, ASessionThatRunsToItsEndSucceeds) {
    const Played run = play("# home, then the help and back\n\nseed 3\nsettle\n"
                            "tap home help_button_default\nsettle\nexpect-scene homehelp\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.trace.starts_with("[0] conf ")) << run.trace;
    EXPECT_NE(run.trace.find("goto homehelp"), std::string::npos) << run.trace;
}

TEST(HeadlessScript, ALineItCannotPlayFails) {
    for (const char* script : {
             "jump\n",
             "tap home\n",
             "advance soon\n",
             "tap-object no_such_button\n",
             "scroll-to no_such_area x7_button_default\n",
             "answer-race\n",
             "settle\nexpect-scene gameplay\n",
             "settle\nseed 3\n",
         }) {
        EXPECT_EQ(play(script).status, 1) << script;
    }
}

TEST(HeadlessScript, AMissingScriptFails) {
    FILE* out = std::tmpfile();
    EXPECT_EQ(runScript("/nonexistent/journey.script", TGP_ASSET_DIR, "", out), 1);
    std::fclose(out);
}

} // namespace
} // namespace tgp::test
