/*
 * Makes a randomly named folder under the system's temporary folder, fills it with generated PNG,
 * WAV and text files, and removes it with its content on destruction. The writers take paths
 * relative to it and create parent folders first. writeWav builds its bytes in memory and saves
 * them through writeText, whose binary mode keeps them unchanged.
 */
#include "scratch.hpp"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace tgp::test {

ScratchDir::ScratchDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("tgp_platform_" + std::to_string(std::mt19937_64(seed())()));
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error_code, a failed removal does not throw, which would end the program from a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::writePng(const std::string& relative, int w, int h) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 200, 40, 40));
    const int saved = IMG_SavePNG(surface, file.string().c_str());
    // Freed before the check, because a failing ASSERT_EQ returns at once.
    SDL_FreeSurface(surface);
    ASSERT_EQ(saved, 0) << IMG_GetError();
}

void ScratchDir::writeWav(const std::string& relative, int ms) const {
    constexpr std::uint32_t kRate = 22050;
    // Two bytes a sample: 200 ms give 4410 samples, so 8820 bytes.
    const std::uint32_t dataBytes = kRate * static_cast<std::uint32_t>(ms) / 1000 * 2;
    std::string wav;
    // Lowest byte first, as RIFF needs on any host.
    const auto put = [&wav](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    wav += "RIFF";
    // The size counts what follows this field: 36 bytes of headers, then the samples.
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    wav += "data";
    put(dataBytes, 4);
    wav.append(dataBytes, '\0');
    writeText(relative, wav);
}

void ScratchDir::writeText(const std::string& relative, const std::string& content) const {
    const auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

} // namespace tgp::test
