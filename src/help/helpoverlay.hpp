#pragma once
// The help overlay over the home screen: local pages in the web pop-up, four page
// buttons, a close button, and the held door to the parents' corner.

#include "help/htmlview.hpp"
#include "navigation/overlays.hpp"
#include "shell/HoldGate.hpp"
#include "shell/Layout.hpp"
#include "shell/LayoutScreen.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tgp {

class HelpOverlay final : public LayoutScreen, public Takes<HelpFor> {
  public:
    explicit HelpOverlay(Context& ctx);
    void create() override;
    void exit() override;

    // Shows the page in a new web pop-up on the background_webView rectangle. It closes
    // no pop-up itself: every caller closes the current one first.
    void showWebFile(const std::string& path);
    void closeWebPopup();
    HtmlView* webPopup() const { return web_.get(); }

  private:
    std::shared_ptr<DisplayObject> parentsPressedLook();
    void openParentsCorner();
    std::shared_ptr<HtmlView> web_;
    // Handed on to the parents' corner, which starts on that child.
    std::optional<std::string> currentPlayer_;
    HoldGate parentsGate_;
};

} // namespace tgp
