#include "entry/headless/script.hpp"

#include "entry/headless/GameDriver.hpp"
#include "game/start.hpp"
#include "navigation/screens.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "race/RaceState.hpp"
#include "race/gameplay.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tgp {
namespace {

// A folder of its own for one run, gone with it.
class FreshFolder {
  public:
    FreshFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tables-gp-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw std::runtime_error("cannot make a data folder");
        }
        path_ = pattern;
    }
    ~FreshFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

class ScriptedGame final : public GameDriver {
  public:
    ScriptedGame(HeadlessOptions options, std::FILE* trace) : platform_(std::move(options)) {
        AppOptions app;
        app.trace = true;
        app.traceSink = [trace](const std::string& line) {
            std::fprintf(trace, "%s\n", line.c_str());
        };
        game_ = startGame(platform_, std::move(app));
        advance(0);
        // The check of the records and their copy run on another thread from the first
        // frame: the script starts on the start-up whole, as every run must trace alike.
        const Database& db = game_->game.context().db;
        while (db.checksPending()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        db.waitForCopy();
        advance(0);
    }
    App& app() override { return game_->game.app(); }

  protected:
    void post(const Event& event) override { platform_.push(event); }

  private:
    HeadlessPlatform platform_;
    std::unique_ptr<StartedGame> game_;
};

DisplayObject& shown(ScriptedGame& game, const std::string& name) {
    DisplayObject* object = game.find(name);
    if (!object) {
        throw std::runtime_error("nothing called " + name + " is shown");
    }
    return *object;
}

void answerRace(ScriptedGame& game) {
    auto* gameplay = dynamic_cast<Gameplay*>(game.scenes().keptScene(ScreenId::gameplay));
    if (!gameplay) {
        throw std::runtime_error("no race");
    }
    const RaceState& race = gameplay->race();
    while (race.phase() == RacePhase::Running) {
        game.tapObject(
            shown(game, "answer_box_yellow_" + std::to_string(race.answers().correctPosition)));
        game.advance(RaceState::nextQuestionDelayMs);
    }
}

void run(ScriptedGame& game, const std::string& command, std::istringstream& args) {
    std::string a, b;
    if (command == "settle") {
        if (!game.settle()) {
            throw std::runtime_error("did not settle");
        }
    } else if (command == "advance") {
        std::uint64_t ms = 0;
        if (!(args >> ms)) {
            throw std::runtime_error("advance needs milliseconds");
        }
        game.advance(ms);
    } else if (command == "tap" && args >> a >> b) {
        game.tapKey(a, b);
    } else if (command == "tap-shown" && args >> a) {
        if (DisplayObject* object = game.find(a); object && object->visible()) {
            game.tapObject(*object);
        }
    } else if (command == "tap-object" && args >> a) {
        game.tapObject(shown(game, a));
    } else if (command == "scroll-to" && args >> a >> b) {
        auto* area = dynamic_cast<ScrollArea*>(&shown(game, a));
        if (!area) {
            throw std::runtime_error(a + " does not scroll");
        }
        area->setScrollX(shown(game, b).x() - area->width() / 2);
    } else if (command == "type") {
        std::getline(args >> std::ws, a);
        game.typeText(a);
    } else if (command == "answer-race") {
        answerRace(game);
    } else if (command == "expect-scene" && args >> a) {
        if (game.scene() != a) {
            throw std::runtime_error("the scene is " + game.scene());
        }
    } else {
        throw std::runtime_error("not a command, or its arguments are missing");
    }
}

} // namespace

int runScript(const std::string& scriptFile, const std::string& packageDir,
              const std::string& dataDir, std::FILE* trace) {
    std::ifstream in(scriptFile);
    if (!in) {
        std::fprintf(stderr, "tables-gp: cannot read %s\n", scriptFile.c_str());
        return 1;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::size_t at = 0;
    try {
        HeadlessOptions options;
        options.packageDir = packageDir;
        std::unique_ptr<FreshFolder> fresh;
        if (dataDir.empty()) {
            fresh = std::make_unique<FreshFolder>();
        }
        options.documentsDir = fresh ? fresh->path() : dataDir;
        const auto skipped = [&](std::size_t i) {
            const auto first = lines[i].find_first_not_of(" \t");
            return first == std::string::npos || lines[i][first] == '#';
        };
        while (at < lines.size() && skipped(at)) {
            ++at;
        }
        if (at < lines.size() && lines[at].starts_with("seed ")) {
            options.seed = static_cast<unsigned>(std::stoul(lines[at].substr(5)));
            ++at;
        }
        ScriptedGame game(std::move(options), trace);
        for (; at < lines.size(); ++at) {
            std::istringstream args(lines[at]);
            std::string command;
            if (!skipped(at) && args >> command) {
                run(game, command, args);
            }
        }
        std::fflush(trace);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tables-gp: %s:%zu: %s\n", scriptFile.c_str(), at + 1, e.what());
        return 1;
    }
}

} // namespace tgp
