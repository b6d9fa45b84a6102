#pragma once
// The help overlay over the home screen: local pages in the web pop-up, four page
// buttons and a close button.

#include "help/htmlview.hpp"
#include "shell/Layout.hpp"
#include "shell/Scene.hpp"

#include <memory>
#include <string>

namespace tgp {

class HelpOverlay : public Screen {
  public:
    explicit HelpOverlay(Context& ctx);
    void create(const Params& params) override;

    // Shows the page in a new web pop-up on the background_webView rectangle. It closes
    // no pop-up itself: every caller closes the current one first.
    void showWebFile(const std::string& path);
    void closeWebPopup();
    HtmlView* webPopup() const { return web_.get(); }

  private:
    LayoutTable layout_;
    std::shared_ptr<HtmlView> web_;
};

} // namespace tgp
