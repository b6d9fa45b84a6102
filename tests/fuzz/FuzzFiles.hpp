#pragma once
// What the fuzz targets share: a scratch directory that lives as long as the process, and
// a way to stop with a clear message when a property the game relies on does not hold.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tgp::fuzz {

// Created on first use, removed when the fuzzer exits normally.
const std::filesystem::path& scratch();
std::string bytes(const std::uint8_t* data, std::size_t size);
// Writes the message to stderr and aborts, so libFuzzer saves the input that broke it.
[[noreturn]] void fail(const std::string& message);

} // namespace tgp::fuzz
