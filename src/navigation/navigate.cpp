#include "navigation/navigate.hpp"

#include <string>
#include <utility>

namespace tgp {

void follow(SceneManager& scenes, const NavRow& row, HandOver handOver) {
    switch (row.goes) {
    case Goes::ToScene:
        scenes.gotoScene(row.to, row.effect, row.ms, std::move(handOver));
        return;
    case Goes::ToOverlay:
        scenes.showOverlay(row.to, row.effect, row.ms, row.modal, std::move(handOver));
        return;
    case Goes::Closes:
        scenes.hideOverlay();
        return;
    }
}

} // namespace tgp
