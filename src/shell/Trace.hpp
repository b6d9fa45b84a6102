#pragma once
// With --trace, one line per start-up step, scene phase and race event on stderr,
// stamped with the app clock's milliseconds. Tests and timing read it.

#include <cstdint>
#include <functional>
#include <string>

namespace tgp {

class Trace {
  public:
    // Where stamped lines go; stderr when none is given.
    using Sink = std::function<void(const std::string&)>;
    Trace(bool enabled, std::function<std::uint64_t()> clock, Sink sink = {});
    bool enabled() const { return enabled_; }
    void line(const std::string& text) const;

  private:
    bool enabled_;
    std::function<std::uint64_t()> clock_;
    Sink sink_;
};

} // namespace tgp
