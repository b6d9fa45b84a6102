#pragma once
// The game's five sounds, each drawn and levelled to its own loudness.

#include "synth.hpp"

#include <string>
#include <vector>

namespace soundgen {

struct Sound {
    std::string name; // the file name without ".wav", as the game asks for it
    Buffer (*make)();
};

const std::vector<Sound>& sounds();

Buffer backgroundTune(); // in tune.cpp

} // namespace soundgen
