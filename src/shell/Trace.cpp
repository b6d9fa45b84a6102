#include "shell/Trace.hpp"

#include <iostream>

namespace tgp {

Trace::Trace(bool enabled, std::function<std::uint64_t()> clock)
    : enabled_(enabled), clock_(std::move(clock)) {}

void Trace::line(const std::string& text) const {
    if (enabled_) {
        std::cerr << "[" << clock_() << "] " << text << '\n';
    }
}

} // namespace tgp
