#include "platform/Analytics.hpp"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace tgp {

FileAnalytics::FileAnalytics(std::string filePath, std::size_t maxBytes)
    : path_(std::move(filePath)), maxBytes_(maxBytes) {}

// The key only identifies the app to a provider; no provider is ever contacted, and the
// events file is readable on the device, so the key is not kept.
void FileAnalytics::init(const std::string& /*applicationKey*/, const std::string& provider) {
    provider_ = provider;
}

void FileAnalytics::logEvent(const std::string& name) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const nlohmann::json event = {
        {"provider", provider_},
        {"event", name},
        {"t", std::chrono::duration_cast<std::chrono::seconds>(now).count()}};
    // One write of a whole line with O_APPEND, so lines never interleave or tear.
    const std::string line =
        event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0 &&
        static_cast<std::size_t>(info.st_size) + line.size() > maxBytes_) {
        ::close(fd);
        std::rename(path_.c_str(), (path_ + ".1").c_str());
        fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return;
        }
    }
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

void RecordingAnalytics::init(const std::string& applicationKey, const std::string& providerName) {
    key = applicationKey;
    provider = providerName;
    ++initCount;
}

} // namespace tgp
