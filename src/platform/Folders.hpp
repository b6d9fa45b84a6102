#pragma once
// Where the game finds its assets and keeps its files.

#include <string>

namespace tgp {

class Folders {
  public:
    virtual ~Folders() = default;
    virtual std::string packageDir() const = 0; // read-only application assets
    virtual std::string documentsDir() const = 0;
    virtual std::string cachesDir() const = 0;
    virtual std::string tempDir() const = 0;
};

} // namespace tgp
