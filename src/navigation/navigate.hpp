#pragma once
// Follows a row of the navigation table on the scene manager, handing its target the
// arguments that target takes: a row given anything else does not compile.

#include "navigation/overlays.hpp"
#include "navigation/screens.hpp"
#include "navigation/table.hpp"
#include "shell/Scene.hpp"

#include <concepts>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace tgp {

// What the row's target takes; NoArgs for a row that closes its overlay.
template <Nav N> using NavArgs = ArgsOf<navRow(N).to>;

// Hands `args` to a screen that takes them. A row hands only what its screen takes (see
// registerScreen); a request made around the table with other arguments stops here.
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

// A screen of that type can be shown as that id: it takes what the screen table hands it.
template <class Built, ScreenId Id>
concept ShownAs = std::derived_from<Built, Screen> &&
    ((std::same_as<ArgsOf<Id>, NoArgs> && !requires { typename Built::Taken; }) ||
     (!std::same_as<ArgsOf<Id>, NoArgs> && std::derived_from<Built, Takes<ArgsOf<Id>>>));

// Registers the screen `make` builds under its id, as the scene or overlay the screen table
// says; a screen that does not take what the table hands it does not compile.
template <ScreenId Id, class Make>
requires ShownAs<typename std::invoke_result_t<Make&, Context&>::element_type, Id>
void registerScreen(SceneManager& scenes, Make make) {
    ScreenFactory factory = [make = std::move(make)](Context& ctx) -> std::unique_ptr<Screen> {
        return make(ctx);
    };
    if constexpr (screenShows(Id) == Shows::Scene) {
        scenes.registerScene(Id, std::string(screenName(Id)), std::move(factory));
    } else {
        scenes.registerOverlay(Id, std::string(screenName(Id)), std::move(factory));
    }
}

void follow(SceneManager& scenes, const NavRow& row, HandOver handOver);

template <Nav N> void navigate(SceneManager& scenes, NavArgs<N> args = {}) {
    follow(scenes, navRow(N), handOver(std::move(args)));
}

} // namespace tgp
