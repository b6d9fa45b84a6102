#pragma once
// Named key-value boxes that survive restarts: one small JSON file per box in a
// directory the game owns (the documents directory).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tgp {

class KeyValueBox {
  public:
    // Opens the box; a missing or unreadable file is an empty box.
    KeyValueBox(std::string directory, std::string name);
    std::optional<std::int64_t> getInt(const std::string& key) const;
    void setInt(const std::string& key, std::int64_t value);
    // Written to a temporary file and renamed, so a crash leaves the old or the new box.
    bool save() const;
    const std::string& filePath() const { return path_; }

  private:
    std::string path_;
    std::map<std::string, std::int64_t> entries_;
};

} // namespace tgp
