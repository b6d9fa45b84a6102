#include "navigation/navigate.hpp"

#include <string>
#include <utility>

namespace tgp {

void navigate(SceneManager& scenes, Nav nav, Params params) {
    const NavRow& row = navRow(nav);
    switch (row.goes) {
    case Goes::ToScene:
        scenes.gotoScene(std::string(row.to), row.effect, row.ms, std::move(params));
        return;
    case Goes::ToOverlay:
        scenes.showOverlay(std::string(row.to), row.effect, row.ms, row.modal, std::move(params));
        return;
    case Goes::Closes:
        scenes.hideOverlay();
        return;
    }
}

} // namespace tgp
