#include "help/rateThisApp.hpp"

#include "platform/Clock.hpp"
#include "platform/Folders.hpp"
#include "platform/KeyValueBox.hpp"
#include "platform/System.hpp"
#include "platform/device.hpp"
#include "platform/events.hpp"
#include "services/Settings.hpp"
#include "shell/Catalogue.hpp"
#include "shell/Context.hpp"
#include "shell/Timers.hpp"

#include <string>
#include <vector>

namespace tgp {
namespace {

constexpr const char* STATUS = "status";
constexpr const char* TIMESTAMP = "timestamp";

const char* const ALERT_TITLE = N_("Rate this app?");
const char* const IOS_MESSAGE =
    N_("If you enjoy using this app, would you mind taking a moment to rate it? It won't take "
       "more than a minute. Thanks for your support!");
const char* const ANDROID_MESSAGE =
    N_("If you enjoy using this app, would you take a moment to rate it? It won't take more "
       "than a minute. Thanks for your support!");

void store(KeyValueBox& box, std::int64_t status) {
    box.setInt(STATUS, status);
    box.save();
}

} // namespace

std::string androidStoreAddress(const Settings& settings, const StoreIds& ids) {
    return "market://details?id=" + ids.android.value_or(settings.androidPackageId);
}

std::string iosStoreAddress(const Settings& settings, const StoreIds& ids) {
    // A plain replacement rather than a printf format: the form is data, not code.
    std::string address = settings.iosStoreAddress;
    const std::string id = ids.ios.value_or(settings.iosStoreId);
    if (const auto at = address.find("%s"); at != std::string::npos) {
        address.replace(at, 2, id);
    }
    return address;
}

void showRatingAlert(Context& ctx, const Settings& settings, const StoreIds& ids,
                     const std::shared_ptr<KeyValueBox>& box) {
    const std::string platform = ctx.system.device().platformName;
    std::string message;
    std::string rateButton;
    std::string storePage;
    if (platform == "iOS") {
        message = ctx.words.tr(IOS_MESSAGE);
        rateButton = ctx.words.tr("Rate It Now");
        storePage = iosStoreAddress(settings, ids);
    } else if (platform == "Android") {
        message = ctx.words.tr(ANDROID_MESSAGE);
        rateButton = ctx.words.tr("Rate This App");
        storePage = androidStoreAddress(settings, ids);
    } else {
        return;
    }
    const int id = ctx.system.showAlert(
        ctx.words.tr(ALERT_TITLE), message,
        {rateButton, ctx.words.tr("Remind Me Later"), ctx.words.tr("No, Thanks")});
    Context* context = &ctx;
    ctx.alertHandlers[id] = [context, box, storePage](const Event& answer) {
        if (answer.action != "clicked") {
            return;
        }
        switch (answer.buttonIndex) {
        case 1:
            context->system.openAddress(storePage);
            store(*box, RATE_STATUS_RATED);
            break;
        case 2:
            box->setInt(TIMESTAMP, context->clock.unixSeconds());
            store(*box, RATE_STATUS_REMIND_LATER);
            break;
        case 3:
            store(*box, RATE_STATUS_NO_THANKS);
            break;
        default:
            break;
        }
    };
}

void rateThis(Context& ctx, const Settings& settings, const StoreIds& ids) {
    auto box = std::make_shared<KeyValueBox>(ctx.folders.documentsDir(), RATE_BOX_NAME);
    const auto status = box->getInt(STATUS);
    const std::int64_t now = ctx.clock.unixSeconds();
    if (!status) {
        box->setInt(TIMESTAMP, now);
        store(*box, 1);
    } else if (*status == RATE_STATUS_NO_THANKS) {
        return;
    } else if (*status < RATE_STATUS_RATE_COUNT) {
        store(*box, *status + 1);
    } else if (*status == RATE_STATUS_REMIND_LATER) {
        // Subtracted from now, not added to the stored stamp: a damaged box may hold any
        // number, and the sum could overflow.
        if (box->getInt(TIMESTAMP).value_or(0) < now - RATE_REMIND_INTERVAL_S) {
            showRatingAlert(ctx, settings, ids, box);
            box->setInt(TIMESTAMP, now);
            box->save();
        }
    } else if (*status == RATE_STATUS_RATE_COUNT) {
        // Not cancelled with the screen that asked: the alert comes wherever the player is.
        Context* context = &ctx;
        const Settings* from = &settings;
        ctx.timers
            .after(RATE_PROMPT_DELAY_MS,
                   [context, from, ids, box] { showRatingAlert(*context, *from, ids, box); })
            .detach();
    }
}

} // namespace tgp
