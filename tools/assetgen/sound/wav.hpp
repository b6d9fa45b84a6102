#pragma once

#include "synth.hpp"

#include <filesystem>

namespace soundgen {

// Writes the buffer as a mono 16-bit PCM WAV file at SAMPLE_RATE; throws std::runtime_error
// when the file cannot be written.
void writeWav(const Buffer& buffer, const std::filesystem::path& path);

} // namespace soundgen
