#pragma once
// One short, calm line across the foot of the screen: how the game tells a child, and
// whoever helps, that something could not be kept.

#include "shell/Display.hpp"
#include "shell/Timers.hpp"

#include <memory>
#include <string>

namespace tgp {

struct Context;

// The line as a band of its own across the content area, its top at y design units, on
// top of the parent's other objects.
std::shared_ptr<Group> newNoticeLine(Context& ctx, Group& parent, const std::string& line, float y);

// The line over every screen for a few seconds, each time it is asked for, at the top
// where no screen has anything to press.
class Notice {
  public:
    static constexpr std::uint32_t shownMs = 6000;

    Notice(Context& ctx, Group& top) : ctx_(ctx), top_(top) {}
    void show(const std::string& line);

  private:
    Context& ctx_;
    Group& top_;
    std::shared_ptr<Group> band_;
    Timer hide_;
};

} // namespace tgp
