#pragma once
// The game headless with the screens of home, its player overlays and race selection,
// plus an empty stand-in for each scene they lead to, and the steps a child takes.

#include "navigation/navigate.hpp"
#include "players/screens.hpp"
#include "progression/screens.hpp"
#include "records/database.hpp"
#include "shell/Context.hpp"
#include "shell/Scene.hpp"
#include "support/TestGame.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace tgp::test {

// A scene that only remembers what its last visit handed it, of the type its name takes.
class StandIn : public Screen,
                public Takes<ShownPlayer>,
                public Takes<ChosenRace>,
                public Takes<HelpFor> {
  public:
    using Screen::Screen;
    template <class Args> const Args& visited() const { return Takes<Args>::args(); }
};

inline void registerStandIns(SceneManager& scenes, std::initializer_list<ScreenId> ids) {
    for (const ScreenId id : ids) {
        const std::string name(screenName(id));
        auto standIn = [name](Context& ctx) { return std::make_unique<StandIn>(ctx, name); };
        if (screenShows(id) == Shows::Scene) {
            scenes.registerScene(id, name, standIn);
        } else {
            scenes.registerOverlay(id, name, standIn);
        }
    }
}

inline void registerPlayersGame(SceneManager& scenes, GameContext& game) {
    registerPlayersScreens(scenes, game);
    registerProgressionScreens(scenes, game);
    using enum ScreenId;
    registerStandIns(scenes, {gameplay, homehelp, raceselectionhelp, helpoverlay, market});
}

class PlayersGame : public ::testing::Test {
  protected:
    using Screens = void (*)(SceneManager&, GameContext&);
    explicit PlayersGame(Screens screens = registerPlayersGame)
        : screens_(screens), game_(std::make_unique<TestGame>(options(true))) {
        game_->settle();
    }

    TestGameOptions options(bool start) const {
        TestGameOptions o;
        o.screens = screens_;
        o.start = start;
        return o;
    }

    TestGame& game() { return *game_; }
    const Database& db() { return game().gameContext().db; }

    // Runs the game again on the same data, as a child starting it the next day.
    void restart() {
        auto next = std::make_unique<TestGame>(options(false));
        for (const auto& file : std::filesystem::directory_iterator(game().dataDir().path())) {
            std::filesystem::copy(file.path(), next->dataDir().path() / file.path().filename(),
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        game_ = std::move(next);
        game().start();
        game().settle();
    }

    void tapKey(const std::string& folder, const std::string& key) {
        game().tapKey(folder, key);
        game().settle();
    }
    void tapObject(const std::string& name) {
        DisplayObject* object = game().find(name);
        ASSERT_NE(object, nullptr) << name;
        game().tapObject(*object);
        game().settle();
    }

    // From home: the change-player button, then New User when players exist.
    void openAddUser() {
        const bool players = !db().getUsers().empty();
        tapKey("home", "change_user_button_default");
        if (players) {
            tapKey("changeuser", "purple_button_default");
        }
        ASSERT_EQ(game().overlay(), "adduser");
    }
    // In the add-player overlay: the car `carSteps` to the right, the name, OK.
    void fillAddUser(const std::string& name, int carSteps = 0) {
        for (int i = 0; i < carSteps; ++i) {
            game().tapKey("adduser", "right_arrow_button_default");
        }
        game().tapKey("adduser", "user_name_txt");
        game().typeText(name);
        tapKey("adduser", "green_button_default");
    }
    void addPlayer(const std::string& name, int carSteps = 0) {
        openAddUser();
        fillAddUser(name, carSteps);
        ASSERT_EQ(game().scene(), "home");
        ASSERT_EQ(game().overlay(), "");
    }

    // Objects of the scene, or of the overlay shown over it, by name.
    DisplayObject* inScene(const std::string& name) {
        return game().scenes().currentScene()->view().findByName(name);
    }
    DisplayObject* inOverlay(const std::string& name) {
        Screen* overlay = game().scenes().currentOverlay();
        return overlay ? overlay->view().findByName(name) : nullptr;
    }
    std::string carIn(DisplayObject* car) {
        const auto* picture = dynamic_cast<Picture*>(car);
        return picture ? picture->path() : "";
    }
    std::string textIn(DisplayObject* text) {
        const auto* shown = dynamic_cast<Text*>(text);
        return shown ? shown->text() : "";
    }
    // What home shows of its player.
    std::string homeName() { return textIn(inScene("user_name_txt")); }
    std::string homeCar() { return carIn(inScene("user_blue_medium_car_home")); }
    void race(const std::string& player, int level, const std::string& type, int round) {
        db().saveGameRecords(player, 12, level, 40, 1, round, type, 40);
    }

  private:
    Screens screens_;
    std::unique_ptr<TestGame> game_;
};

} // namespace tgp::test
