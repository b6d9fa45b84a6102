// tgp-soundgen <out-audio-dir>: synthesises every sound of the game as a WAV file.

#include "sounds.hpp"
#include "wav.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>

// Exits with 2 for a wrong argument count, 1 when an exception is caught and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tgp-soundgen <out-audio-dir>\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        // Each sound is made and written before the next, so an exception leaves the files already
        // written in place.
        for (const auto& sound : soundgen::sounds()) {
            soundgen::writeWav(sound.make(), dir / (sound.name + ".wav"));
        }
        std::printf("tgp-soundgen: %zu sounds\n", soundgen::sounds().size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tgp-soundgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
