#include "progression/screens.hpp"

#include "navigation/navigate.hpp"
#include "progression/didnotwinpopup.hpp"
#include "progression/gameover.hpp"
#include "progression/newrecordpopup.hpp"
#include "progression/raceSelection.hpp"
#include "progression/trophypopup.hpp"

namespace tgp {

void registerProgressionScreens(SceneManager& scenes) {
    scenes.registerScene("raceSelection", newRaceSelection);
    scenes.registerOverlay("gameover", withArgs<Gameover, WonRace>());
    scenes.registerOverlay("didnotwinpopup", withArgs<DidNotWinPopup, LostRace>());
    scenes.registerOverlay("newrecordpopup", withArgs<NewRecordPopup, WonRace>());
    scenes.registerOverlay("trophypopup", withArgs<TrophyPopup, WonRace>());
}

} // namespace tgp
