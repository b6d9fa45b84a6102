#pragma once
// The rating prompt: counts the promotion gate's completions in the box "myRate" and,
// once due, asks the player (iOS and Android only) to rate the app in its store.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tgp {

struct Context;
class KeyValueBox;
struct Settings;

inline constexpr const char* RATE_BOX_NAME = "myRate";
inline constexpr std::int64_t RATE_STATUS_RATE_COUNT = 2;
inline constexpr std::int64_t RATE_STATUS_REMIND_LATER = 20;
inline constexpr std::int64_t RATE_STATUS_NO_THANKS = 21;
inline constexpr std::int64_t RATE_STATUS_RATED = 22;
inline constexpr std::uint32_t RATE_PROMPT_DELAY_MS = 5000;
inline constexpr std::int64_t RATE_REMIND_INTERVAL_S = 259200;

// Missing fields fall back to the app's own identifiers from the settings.
struct StoreIds {
    std::optional<std::string> android; // package id
    std::optional<std::string> ios;     // numeric store id
};

void rateThis(Context& ctx, const Settings& settings, const StoreIds& ids);
// The box stays open until the player answers, and the answer is saved in it.
void showRatingAlert(Context& ctx, const Settings& settings, const StoreIds& ids,
                     const std::shared_ptr<KeyValueBox>& box);

// The store page addresses for the given (or default) identifiers.
std::string androidStoreAddress(const Settings& settings, const StoreIds& ids);
std::string iosStoreAddress(const Settings& settings, const StoreIds& ids);

} // namespace tgp
