#pragma once
// The game on the headless platform, played by a script, its trace written out: the
// shipped binary's regression run (tables-gp --headless --script FILE).
//
// One command a line; blank lines and lines starting with # are skipped:
//   seed N                 the dice's seed (the first command only; default 1)
//   settle                 until nothing moves; fails when it does not settle
//   advance MS             virtual time passes
//   tap FOLDER KEY         taps a layout entry
//   tap-shown NAME         taps an object on the stage if one is shown
//   tap-object NAME        taps an object on the stage; fails when there is none
//   scroll-to AREA NAME    scrolls AREA until NAME is in its middle
//   type TEXT              types the rest of the line
//   answer-race            answers right until the race is no longer running
//   expect-scene NAME      fails unless NAME is the scene shown

#include <cstdio>
#include <string>

namespace tgp {

// 0 once the whole script ran, 1 (with the line at fault on stderr) otherwise. An empty
// dataDir plays on a fresh folder, removed afterwards.
int runScript(const std::string& scriptFile, const std::string& packageDir,
              const std::string& dataDir, std::FILE* trace);

} // namespace tgp
