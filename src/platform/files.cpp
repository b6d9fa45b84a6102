#include "platform/files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tgp {

namespace {

bool writeAll(int fd, const std::string& content) {
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Makes the rename itself survive a power cut, not only the file's bytes.
void syncDirectory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool writeFileAtomically(const std::string& path, const std::string& content) {
    const std::filesystem::path target(path);
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(target.parent_path());
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // A directory or an unreadable file: nothing to read.
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return content;
}

bool pictureHeaderSize(const std::string& file, int& w, int& h) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // PNG: signature (8), IHDR length and type (8), width (4), height (4). Lossless WebP:
    // "RIFF", size, "WEBP", "VP8L", chunk size, signature 0x2F, then 14 bits each of width
    // and height less one.
    std::array<unsigned char, 25> head{};
    const ssize_t got = ::read(fd, head.data(), head.size());
    ::close(fd);
    const auto text = [&head](std::size_t at) {
        return std::string_view(reinterpret_cast<const char*>(head.data()) + at, 4);
    };
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P',  'N',  'G',
                                                             '\r', '\n', 0x1A, '\n'};
    std::uint32_t pw = 0, ph = 0;
    if (got >= 24 && std::equal(kSignature.begin(), kSignature.end(), head.begin()) &&
        text(12) == "IHDR") {
        const auto bigEndian32 = [](const unsigned char* p) {
            return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                   (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
        };
        pw = bigEndian32(head.data() + 16);
        ph = bigEndian32(head.data() + 20);
    } else if (got == 25 && text(0) == "RIFF" && text(8) == "WEBP" && text(12) == "VP8L" &&
               head[20] == 0x2F) {
        const std::uint32_t bits = std::uint32_t{head[21]} | (std::uint32_t{head[22]} << 8) |
                                   (std::uint32_t{head[23]} << 16) |
                                   (std::uint32_t{head[24]} << 24);
        pw = (bits & 0x3FFF) + 1;
        ph = ((bits >> 14) & 0x3FFF) + 1;
    } else {
        return false;
    }
    if (pw == 0 || ph == 0 || pw > maxPictureSide || ph > maxPictureSide ||
        std::uint64_t{pw} * ph > maxPicturePixels) {
        return false;
    }
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

void removeStaleTempFiles(const std::string& dir) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        if (it->path().filename().string().find(".tmp-") != std::string::npos &&
            it->is_regular_file(ignored)) {
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

bool ensureDirectory(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

} // namespace tgp
