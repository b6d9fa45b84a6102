#include "progression/screens.hpp"

#include "progression/raceSelection.hpp"
#include "shell/Scene.hpp"

namespace tgp {

void registerProgressionScreens(SceneManager& scenes) {
    scenes.registerScene("raceSelection", newRaceSelection);
}

} // namespace tgp
