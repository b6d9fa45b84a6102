/*
 * Builds the complete WAV file in memory, header first and then the samples, and hands it to the
 * stream in one call.
 */
#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace soundgen {

namespace {

// WAV is little-endian whatever the machine.
void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

void writeWav(const Buffer& buffer, const std::filesystem::path& path) {
    constexpr std::uint32_t CHANNELS = 1, BITS = 16, BLOCK = CHANNELS * BITS / 8;
    const auto dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * BLOCK);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2); // PCM
    put(out, CHANNELS, 2);
    put(out, SAMPLE_RATE, 4);
    put(out, SAMPLE_RATE * BLOCK, 4);
    put(out, BLOCK, 2);
    put(out, BITS, 2);
    out += "data";
    put(out, dataBytes, 4);
    for (float v : buffer.samples) {
        // Clamping first keeps loud samples from wrapping round in 16 bits: 1.5 becomes 32767 and
        // -1.0 becomes -32767, so -32768 is not used.
        const auto q = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        put(out, static_cast<std::uint16_t>(q), 2);
    }
    std::ofstream file(path, std::ios::binary);
    if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        throw std::runtime_error(path.string() + ": cannot write");
    }
}

} // namespace soundgen
