#pragma once
// The analytics client. Events are only ever written locally: the default sink
// appends one JSON line per event to a file; nothing is sent anywhere.

#include <cstddef>
#include <string>
#include <vector>

namespace tgp {

class Analytics {
  public:
    virtual ~Analytics() = default;
    // Initialising again is harmless.
    virtual void init(const std::string& applicationKey, const std::string& provider) = 0;
    virtual void logEvent(const std::string& name) = 0;
};

// The file is kept small: once a line would take it past maxBytes it becomes
// <file>.1 (dropping the older one) and a new file begins, so the events never take more
// than twice maxBytes of the disk.
class FileAnalytics final : public Analytics {
  public:
    static constexpr std::size_t defaultMaxBytes = 256 * 1024;
    explicit FileAnalytics(std::string filePath, std::size_t maxBytes = defaultMaxBytes);
    void init(const std::string& applicationKey, const std::string& provider) override;
    void logEvent(const std::string& name) override;

  private:
    std::string path_;
    std::size_t maxBytes_;
    std::string provider_;
};

// Keeps every event in memory; used by the headless backend and by tests.
class RecordingAnalytics final : public Analytics {
  public:
    void init(const std::string& applicationKey, const std::string& provider) override;
    void logEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
    std::string key, provider;
    int initCount = 0;
};

} // namespace tgp
