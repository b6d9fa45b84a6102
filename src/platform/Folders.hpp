#pragma once
// Where the game finds its assets and keeps its files.

#include <string>
#include <vector>

namespace tgp {

class Folders {
  public:
    virtual ~Folders() = default;
    virtual std::string packageDir() const = 0; // read-only application assets
    virtual std::string documentsDir() const = 0;
    virtual std::string cachesDir() const = 0;
    virtual std::string tempDir() const = 0;
    // Files just saved for the player to take away. A browser keeps its folders out of
    // reach, so it hands them over as downloads; elsewhere they are already in reach.
    virtual void offerSaved(const std::vector<std::string>& paths) = 0;
};

} // namespace tgp
