#pragma once
// The book overlay: a scrolling strip of Sunmark covers for the device's region;
// releasing a cover opens that book's page outside the app.

#include "shell/Layout.hpp"
#include "shell/LayoutScreen.hpp"
#include "shell/Timers.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tgp {

struct Settings;

inline constexpr std::uint32_t BOOKS_ENABLE_MS = 500;

// "GB" for a device in the United Kingdom, "US" everywhere else and when unknown.
std::string getLanguage(const Context& ctx);

class OrvaneSunmark final : public LayoutScreen {
  public:
    OrvaneSunmark(Context& ctx, const Settings& settings);
    void create() override;
    void enter() override;

  private:
    const Settings& settings;
    void buildStrip();
    void openBook(int k);
    void removeArrows();
    std::vector<std::shared_ptr<ImageButton>> books_;
    std::vector<std::shared_ptr<Picture>> arrows_;
    Timer enable_;
};

} // namespace tgp
