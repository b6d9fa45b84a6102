// The "myRate" box file of arbitrary bytes. The box opens (empty when damaged), and what
// it saves opens again to the same entries and the same bytes. Then the rating prompt
// consults that box and is answered, as a launch on a phone would.

#include "FuzzFiles.hpp"

#include "help/rateThisApp.hpp"
#include "platform/Analytics.hpp"
#include "platform/KeyValueBox.hpp"
#include "platform/headless/HeadlessPlatform.hpp"
#include "records/database.hpp"
#include "services/Settings.hpp"
#include "shell/Context.hpp"
#include "shell/Images.hpp"
#include "shell/Timers.hpp"
#include "shell/Trace.hpp"
#include "shell/conf.hpp"
#include "shell/sound.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace tgp;

void roundTrip(const std::string& dir) {
    KeyValueBox box(dir, RATE_BOX_NAME);
    const auto status = box.getInt("status");
    box.setInt("timestamp", 1'700'000'000);
    if (!box.save()) {
        fuzz::fail("the box could not be saved");
    }
    const std::string saved = test::fileBytes(box.filePath());
    const KeyValueBox reopened(dir, RATE_BOX_NAME);
    if (reopened.getInt("status") != status || reopened.getInt("timestamp") != 1'700'000'000) {
        fuzz::fail("the box reopened with other entries: " + saved);
    }
    if (!reopened.save() || test::fileBytes(box.filePath()) != saved) {
        fuzz::fail("saving the reopened box changed its file: " + saved);
    }
}

// One launch on a phone: the gate completes once, the alert (if any) is answered.
void consultPrompt(const std::string& dir, const std::string& platformName, int button) {
    HeadlessPlatform platform({dir, dir, DeviceInfo{"Phone", 1136, 640, platformName, "GB"}});
    RecordingAnalytics analytics;
    Database db(dir + "/maths.sqlite");
    Conf conf = Conf::forDevice(platform.device());
    Images images(platform, conf.imageSuffix);
    Timers timers([&platform] { return platform.nowMs(); });
    Sound sound(platform);
    Settings settings;
    Trace trace(false, [&platform] { return platform.nowMs(); });
    Context ctx{platform, analytics, conf, images, timers, sound, trace};

    rateThis(ctx, settings, {});
    platform.advance(RATE_PROMPT_DELAY_MS);
    timers.runDue();
    for (const auto& alert : platform.alerts) {
        Event answer;
        answer.kind = Event::Kind::AlertAnswer;
        answer.alertId = alert.id;
        answer.action = "clicked";
        answer.buttonIndex = button;
        if (auto handler = ctx.alertHandlers.extract(alert.id); !handler.empty()) {
            handler.mapped()(answer);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = fuzz::scratch().string();
    const std::string file = (fuzz::scratch() / (std::string(RATE_BOX_NAME) + ".json")).string();
    const std::string content = fuzz::bytes(data, size);

    test::writeBytes(file, content);
    roundTrip(dir);

    const int button = size > 0 ? data[0] % 4 : 0;
    test::writeBytes(file, content);
    consultPrompt(dir, size % 2 == 0 ? "iOS" : "Android", button);
    return 0;
}
