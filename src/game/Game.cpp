#include "game/Game.hpp"
#include "shell/Catalogue.hpp"

#include "platform/Analytics.hpp"
#include "platform/Folders.hpp"
#include "platform/System.hpp"
#include "platform/files.hpp"
#include "shell/Context.hpp"
#include "shell/Settings.hpp"
#include "shell/Trace.hpp"
#include "shell/sound.hpp"

#include <filesystem>
#include <utility>

namespace tgp {

namespace {

constexpr const char* firstScene = "home";

std::string databasePath(const Folders& folders) {
    ensureDirectory(folders.documentsDir());
    return folders.documentsDir() + "/maths.sqlite";
}

} // namespace

Game::Game(const Platform& platform, Analytics& analytics, AppOptions options)
    : platform_(platform), analytics_(analytics), db_(databasePath(platform.folders)),
      app_(platform, analytics, db_, std::move(options)) {
    db_.setStoreFailureHandler([this](const std::string& line) { app_.notify(line); });
    app_.context().sound.buttonPlace = {.folder = "home",
                                        .key = "sound_on_button_default",
                                        .mutedPicture = "sound_muted_button_default"};
}

void Game::start() {
    Trace& trace = app_.context().trace;
    trace.line("start hideStatusBar");
    platform_.system.hideStatusBar();
    // What a kill during an atomic write left behind is of no use to anyone.
    const Folders& folders = platform_.folders;
    for (const std::string& dir :
         {folders.documentsDir(), folders.cachesDir(), folders.documentsDir() + "/backups"}) {
        removeStaleTempFiles(dir);
    }
    trace.line("start loadDB");
    db_.loadDB();
    trace.line(std::string("start gotoScene ") + firstScene);
    app_.showFirstScene(firstScene);
    offerBackup();
    trace.line("start analytics init");
    analytics_.init(app_.context().settings.analyticsKey, "flurry");
}

// A damaged records file is kept as it is; a parent may start again from the newest good
// copy, and nothing changes until they say so.
void Game::offerBackup() {
    const std::optional<std::string> backup = db_.backupToOffer();
    if (!backup) {
        return;
    }
    const std::string day = std::filesystem::path(*backup).stem().string().substr(6);
    const Catalogue& words = app_.context().words;
    const int id = platform_.system.showAlert(
        words.tr("Records"),
        fill(words.tr("The records file is damaged. Start again from the copy of {day}?"),
             {{"day", day}}),
        {words.tr("Use the copy"), words.tr("Not now")});
    app_.context().alertHandlers[id] = [this](const Event& e) {
        if (e.buttonIndex == 1 && db_.startFromBackup()) {
            app_.scenes().gotoScene(firstScene, Effect::None, 0);
        }
    };
}

} // namespace tgp
