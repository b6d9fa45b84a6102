#pragma once
// A scratch folder with real picture and sound files, shared by the tests of both backends.

#include <filesystem>
#include <string>

namespace tgp::test {

class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string path() const { return path_.string(); }
    // Writes an opaque w × h PNG (no alpha channel) at the relative path, making its folders.
    void writePng(const std::string& relative, int w, int h) const;
    // Writes a silent 16-bit mono WAV of the given length.
    void writeWav(const std::string& relative, int ms) const;
    void writeText(const std::string& relative, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

} // namespace tgp::test
