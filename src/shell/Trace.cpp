/*
 * Prefixes each line with the clock's reading, so that at 1250 "go" becomes "[1250] go"; a
 * disabled trace returns before it calls clock or sink.
 */
#include "shell/Trace.hpp"

#include <iostream>
#include <string>

namespace tgp {

Trace::Trace(bool enabled, std::function<std::uint64_t()> clock, Sink sink)
    : enabled_(enabled), clock_(std::move(clock)), sink_(std::move(sink)) {}

void Trace::line(const std::string& text) const {
    if (!enabled_) {
        return;
    }
    const std::string stamped = "[" + std::to_string(clock_()) + "] " + text;
    if (sink_) {
        sink_(stamped);
    } else {
        std::cerr << stamped << '\n';
    }
}

} // namespace tgp
