#pragma once
// Follows a row of the navigation table on the scene manager, handing its target the
// arguments that target takes: a row given anything else does not compile.

#include "navigation/overlays.hpp"
#include "navigation/table.hpp"
#include "shell/Scene.hpp"

#include <stdexcept>
#include <utility>

namespace tgp {

// What the row's target takes; NoArgs for a row that closes its overlay.
template <Nav N> using NavArgs = ArgsAt<detail::argsIndex(navRow(N).to)>;

// Hands `args` to a screen that takes them. A screen registered under a name the list of
// arguments gives another type is a mistake in the code, found by the walk of every row.
template <class Args> HandOver handOver(Args args) {
    if constexpr (std::is_same_v<Args, NoArgs>) {
        return {};
    } else {
        return [args = std::move(args)](Screen& screen) {
            auto* taker = dynamic_cast<Takes<Args>*>(&screen);
            if (!taker) {
                throw std::logic_error("screen " + screen.name() + " takes other arguments");
            }
            taker->handOver(args);
        };
    }
}

void follow(SceneManager& scenes, const NavRow& row, HandOver handOver);

template <Nav N> void navigate(SceneManager& scenes, NavArgs<N> args = {}) {
    follow(scenes, navRow(N), handOver(std::move(args)));
}

} // namespace tgp
