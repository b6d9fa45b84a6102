/*
 * Remembers TZ on construction and restores or unsets it on destruction, calling tzset after each
 * change so the C library rereads it.
 */
#include "support/TimeZone.hpp"

#include <cstdlib>
#include <ctime>

namespace tgp::test {

TimeZone::TimeZone(const char* zone) {
    if (const char* saved = std::getenv("TZ")) {
        before_ = saved;
    }
    set(zone);
}

TimeZone::~TimeZone() {
    if (before_) {
        setenv("TZ", before_->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

void TimeZone::set(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
}

} // namespace tgp::test
