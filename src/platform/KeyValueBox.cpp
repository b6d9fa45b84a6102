#include "platform/KeyValueBox.hpp"

#include "platform/files.hpp"
#include "platform/warn.hpp"

#include <nlohmann/json.hpp>

#include <utility>

namespace tgp {

KeyValueBox::KeyValueBox(std::string directory, std::string name)
    : path_(std::move(directory) + "/" + std::move(name) + ".json") {
    const auto text = readWholeFile(path_);
    if (!text) {
        return;
    }
    // A damaged box starts empty rather than stopping the game.
    const auto box = nlohmann::json::parse(*text, nullptr, false);
    if (!box.is_object()) {
        warn("the box " + path_ + " is damaged; it starts empty");
        return;
    }
    for (const auto& [key, value] : box.items()) {
        if (value.is_number_integer()) {
            entries_[key] = value.get<std::int64_t>();
        }
    }
}

std::optional<std::int64_t> KeyValueBox::getInt(const std::string& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void KeyValueBox::setInt(const std::string& key, std::int64_t value) {
    entries_[key] = value;
}

bool KeyValueBox::save() const {
    const nlohmann::json box(entries_);
    return writeFileAtomically(path_, box.dump());
}

} // namespace tgp
