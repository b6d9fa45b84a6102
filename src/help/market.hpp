#pragma once
// The market overlay: the Sunmark panel whose yes button opens the book overlay only
// after the finger has stayed on it for 1500 ms.

#include "shell/HoldGate.hpp"
#include "shell/Layout.hpp"
#include "shell/LayoutScreen.hpp"

#include <memory>

namespace tgp {

struct Settings;

inline constexpr std::uint32_t MARKET_HOLD_MS = holdGateMs;

class Market final : public LayoutScreen {
  public:
    Market(Context& ctx, const Settings& settings);
    void create() override;
    void enter() override;
    void exit() override;
    void destroy() override;

  private:
    const Settings& settings;
    std::shared_ptr<DisplayObject> pressedLook();
    void holdCompleted();
    std::shared_ptr<Picture> yes_;
    HoldGate gate_;
};

} // namespace tgp
