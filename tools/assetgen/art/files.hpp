#pragma once

#include <filesystem>
#include <string>

namespace artgen {

std::string readBytes(const std::filesystem::path& path);
// Leaves a file whose bytes are already these untouched, so its time stays.
void writeIfChanged(const std::string& bytes, const std::filesystem::path& path);

} // namespace artgen
