#pragma once
// The package and documents folders a test names; caches and temp are made beneath the
// documents, and what is offered to the player is only recorded.

#include "platform/Folders.hpp"

namespace tgp {

class HeadlessFolders : public Folders {
  public:
    HeadlessFolders(std::string packageDir, std::string documentsDir);

    std::string packageDir() const override { return packageDir_; }
    std::string documentsDir() const override { return documentsDir_; }
    std::string cachesDir() const override { return documentsDir_ + "/caches"; }
    std::string tempDir() const override { return documentsDir_ + "/tmp"; }
    void offerSaved(const std::vector<std::string>& paths) override { offered.push_back(paths); }

    std::vector<std::vector<std::string>> offered; // each offerSaved's files

  private:
    std::string packageDir_, documentsDir_;
};

} // namespace tgp
