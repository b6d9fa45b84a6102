#pragma once
// A fresh directory under the system's temporary folder, removed with everything in it
// when the object goes.

#include <filesystem>
#include <string>

namespace tgp::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes a file below the directory, creating its folders.
    void write(const std::string& relative, const std::string& content) const;

  private:
    std::filesystem::path path_;
};

} // namespace tgp::test
