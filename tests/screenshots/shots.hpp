#pragma once
// Every screen and overlay of the game, each with the steps a child takes to reach it.

#include "ShotGame.hpp"

#include <functional>
#include <vector>

namespace tgp::test {

struct Shot {
    const char* name; // the reference picture's name
    std::function<void(ShotGame&)> script;
    const char* localeCountry = "GB";
};

const std::vector<Shot>& shots();

} // namespace tgp::test
