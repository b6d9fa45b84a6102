#include "game/Game.hpp"

#include "navigation/navigate.hpp"
#include "platform/Analytics.hpp"
#include "platform/Folders.hpp"
#include "platform/System.hpp"
#include "platform/files.hpp"
#include "race/gameplay.hpp"
#include "records/answerLog.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/Trace.hpp"
#include "shell/sound.hpp"

#include <utility>

namespace tgp {

namespace {

constexpr ScreenId firstScene = ScreenId::home;
// How often the loop looks whether the check of the records has its verdict.
constexpr std::uint32_t checkPollMs = 50;

std::string databasePath(const Folders& folders) {
    ensureDirectory(folders.documentsDir());
    return folders.documentsDir() + "/" + recordsFileName;
}

AppOptions withScreens(AppOptions options, ScreenRegistry screens, GameContext& game) {
    if (screens) {
        options.screens = [screens = std::move(screens), &game](SceneManager& scenes) {
            screens(scenes, game);
        };
    }
    return options;
}

} // namespace

Game::Game(const Platform& platform, Analytics& analytics, AppOptions options,
           ScreenRegistry screens)
    : platform_(platform), analytics_(analytics), db_(databasePath(platform.folders)),
      settings_(Settings::load(platform.folders)),
      app_(platform, analytics, withScreens(std::move(options), std::move(screens), game_)) {
    db_.setStoreFailureHandler([this](const std::string& line) { app_.notify(line); });
    app_.setAfterStep([this](bool leaving) {
        watchCheck();
        const AnswerLog answers(db_);
        if (leaving) {
            answers.storeAnswers();
        } else {
            answers.writeAnswers();
        }
    });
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
    db_.loadDBAside();
    AnswerLog(db_).takeLeftoverAnswers();
    trace.line("start gotoScene " + std::string(screenName(firstScene)));
    app_.showFirstScene(firstScene);
    trace.line("start analytics init");
    analytics_.init(settings_.analyticsKey, "flurry");
}

int Game::run() {
    const int code = app_.run();
    // A host that asked the loop to end has not let the last step store them.
    AnswerLog(db_).storeAnswers();
    return code;
}

bool Game::backLeaves() {
    const SceneManager& scenes = app_.scenes();
    return scenes.currentOverlay() == nullptr && scenes.currentSceneId() == firstScene;
}

void Game::languagePicturesArrived() {
    app_.context().images.forget();
    if (Screen* overlay = app_.scenes().currentOverlay()) {
        overlay->languagePicturesArrived();
    }
}

// From the first frame on, until the check of the whole file has its verdict.
void Game::watchCheck() {
    if (checkDone_) {
        return;
    }
    checkWanted_ = checkWanted_ || db_.checkWanted();
    if (db_.checksPending()) {
        if (!checkWake_.pending()) {
            // Only wakes the loop: the step it ends looks again.
            checkWake_ = app_.context().timers.every(checkPollMs, [] {});
        }
        return;
    }
    checkDone_ = true;
    checkWake_.cancel();
    if (checkWanted_) {
        checked();
    } else {
        offerBackup();
    }
}

// What the check found is shown as if it had been known at the start.
void Game::checked() {
    if (!db_.backupToOffer() && db_.problem().empty()) {
        return;
    }
    if (!db_.problem().empty() && app_.scenes().currentSceneId() == firstScene) {
        app_.scenes().gotoScene(firstScene, Effect::None, 0);
    } else if (!db_.problem().empty()) {
        app_.notify(db_.problem());
    }
    offerBackup();
}

// A damaged records file is kept as it is; a parent may start again from the newest good
// copy, and nothing changes until they say so.
void Game::offerBackup() {
    if (const auto copy = db_.backupToOffer()) {
        navigate<Nav::HomeBackupOffer>(app_.scenes(), {.path = *copy});
    }
}

bool Game::raceRunning() {
    const auto* race = dynamic_cast<const Gameplay*>(app_.scenes().currentScene());
    return race != nullptr && race->race().phase() == RacePhase::Running;
}

} // namespace tgp
