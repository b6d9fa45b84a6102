#pragma once
// The analytics client. Events are only ever written locally: the default sink
// appends one JSON line per event to a file; nothing is sent anywhere.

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

class FileAnalytics : public Analytics {
  public:
    explicit FileAnalytics(std::string filePath);
    void init(const std::string& applicationKey, const std::string& provider) override;
    void logEvent(const std::string& name) override;

  private:
    std::string path_;
    std::string provider_;
};

// Keeps every event in memory; used by the headless backend and by tests.
class RecordingAnalytics : public Analytics {
  public:
    void init(const std::string& applicationKey, const std::string& provider) override;
    void logEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
    std::string key, provider;
    int initCount = 0;
};

} // namespace tgp
