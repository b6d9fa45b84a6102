#pragma once
// A platform without a window: a virtual clock, scripted events and a record of
// everything the game asked of the device. Each capability is its own null part, so a
// test of one part can take just that one; this is all six wired together.

#include "platform/headless/HeadlessAudio.hpp"
#include "platform/headless/HeadlessCanvas.hpp"
#include "platform/headless/HeadlessClock.hpp"
#include "platform/headless/HeadlessFolders.hpp"
#include "platform/headless/HeadlessInput.hpp"
#include "platform/headless/HeadlessSystem.hpp"

#include <string>

namespace tgp {

struct HeadlessOptions {
    std::string packageDir;   // the built assets
    std::string documentsDir; // caches and temp are made beneath it
    DeviceInfo device{"Desktop", 1140, 640, "Linux", "GB"};
    unsigned seed = 1;
};

class HeadlessPlatform final : public HeadlessClock,
                               public HeadlessFolders,
                               public HeadlessSystem,
                               public HeadlessCanvas,
                               public HeadlessInput,
                               public HeadlessAudio {
  public:
    explicit HeadlessPlatform(HeadlessOptions options)
        : HeadlessClock(options.seed),
          HeadlessFolders(std::move(options.packageDir), std::move(options.documentsDir)),
          HeadlessSystem(std::move(options.device)), HeadlessCanvas(*this, *this),
          HeadlessInput(static_cast<HeadlessClock&>(*this)) {}
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
};

} // namespace tgp
