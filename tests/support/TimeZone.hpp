#pragma once
// The process's time zone for one test, put back as it was afterwards, also when the test
// fails half way.

#include <optional>
#include <string>

namespace tgp::test {

class TimeZone {
  public:
    explicit TimeZone(const char* zone); // a TZ value, e.g. "UTC" or "CET-1"
    ~TimeZone();
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

    void set(const char* zone);

  private:
    std::optional<std::string> before_;
};

} // namespace tgp::test
