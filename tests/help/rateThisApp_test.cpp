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

#include <gtest/gtest.h>

#include <memory>

namespace tgp {
namespace {

constexpr std::int64_t DAY0 = 1'700'000'000;

// One run of the game on a device: its own clock and services over a documents folder
// that outlives it, as the box does across launches.
struct Launch {
    Launch(const test::TempDir& documents, const std::string& platformName, std::int64_t unixNow)
        : platform({documents.path().string(), documents.path().string(),
                    DeviceInfo{"Phone", 1136, 640, platformName, "GB"}}) {
        platform.unixBase = unixNow;
        settings.androidPackageId = "com.orvane.tables";
        settings.iosStoreId = "123456";
        settings.iosStoreAddress = "https://apps.example/app/id%s";
    }

    void call() { rateThis(ctx, settings, {settings.androidPackageId, settings.iosStoreId}); }
    void wait(std::uint64_t ms) {
        for (std::uint64_t i = 0; i < ms; ++i) {
            platform.advance(1);
            timers.runDue();
        }
    }
    // What the loop does with an AlertAnswer event.
    void answer(int button, const std::string& action = "clicked") {
        ASSERT_FALSE(platform.alerts.empty());
        Event e;
        e.kind = Event::Kind::AlertAnswer;
        e.alertId = platform.alerts.back().id;
        e.action = action;
        e.buttonIndex = button;
        auto handler = ctx.alertHandlers.extract(e.alertId);
        ASSERT_FALSE(handler.empty());
        handler.mapped()(e);
    }
    std::optional<std::int64_t> entry(const std::string& key) const {
        return KeyValueBox(platform.documentsDir(), RATE_BOX_NAME).getInt(key);
    }

    HeadlessPlatform platform;
    RecordingAnalytics analytics;
    Conf conf = Conf::forDevice(platform.device());
    Images images{platform, conf.imageSuffix};
    Timers timers{[this] { return platform.nowMs(); }};
    Sound sound{platform};
    Settings settings;
    Trace trace{false, [this] { return platform.nowMs(); }};
    Context ctx{platform, analytics, conf, images, timers, sound, trace};
};

class RatingPrompt : public ::testing::Test {
  protected:
    // Three calls, each in its own launch, bring the prompt due: status 2.
    std::unique_ptr<Launch> dueLaunch(const std::string& platformName) {
        for (int i = 0; i < 2; ++i) {
            Launch(documents, platformName, DAY0 + i).call();
        }
        return std::make_unique<Launch>(documents, platformName, DAY0 + 10);
    }
    test::TempDir documents;
};

TEST_F(RatingPrompt, CountsTwoCallsAcrossLaunchesThenAlertsFiveSecondsAfterEachCall) {
    {
        Launch first(documents, "Android", DAY0);
        first.call();
        first.wait(10000);
        EXPECT_EQ(first.entry("status"), 1);
        EXPECT_EQ(first.entry("timestamp"), DAY0);
        EXPECT_TRUE(first.platform.alerts.empty());
    }
    {
        Launch second(documents, "Android", DAY0 + 100);
        second.call();
        second.wait(10000);
        EXPECT_EQ(second.entry("status"), RATE_STATUS_RATE_COUNT);
        EXPECT_EQ(second.entry("timestamp"), DAY0) << "only the first call stamps the time";
        EXPECT_TRUE(second.platform.alerts.empty());
    }
    Launch third(documents, "Android", DAY0 + 200);
    third.call();
    third.wait(4999);
    EXPECT_TRUE(third.platform.alerts.empty());
    third.wait(1);
    ASSERT_EQ(third.platform.alerts.size(), 1u);
    const auto& alert = third.platform.alerts[0];
    EXPECT_EQ(alert.title, "Rate this app?");
    EXPECT_EQ(alert.message, "If you enjoy using this app, would you take a moment to rate it? It "
                             "won't take more than a minute. Thanks for your support!");
    EXPECT_EQ(alert.buttons,
              (std::vector<std::string>{"Rate This App", "Remind Me Later", "No, Thanks"}));
    EXPECT_EQ(third.entry("status"), RATE_STATUS_RATE_COUNT) << "due until answered";
}

TEST_F(RatingPrompt, TwoCallsWithinTheDelayBringTwoAlerts) {
    auto launch = dueLaunch("Android");
    launch->call();
    launch->wait(2000);
    launch->call();
    launch->wait(3000);
    EXPECT_EQ(launch->platform.alerts.size(), 1u);
    launch->wait(2000);
    EXPECT_EQ(launch->platform.alerts.size(), 2u);
}

TEST_F(RatingPrompt, AnAlertDismissedWithoutAButtonLeavesThePromptDue) {
    auto launch = dueLaunch("Android");
    launch->call();
    launch->wait(5000);
    launch->answer(0, "cancelled");
    EXPECT_EQ(launch->entry("status"), RATE_STATUS_RATE_COUNT);
    launch->call();
    launch->wait(5000);
    EXPECT_EQ(launch->platform.alerts.size(), 2u);
}

TEST_F(RatingPrompt, TheAnswerIsKeptAndNoThanksOrRatingSilenceItForGood) {
    struct Case {
        const char* platform;
        int button;
        std::int64_t status;
        const char* opened; // nullptr: nothing opened
    };
    const Case cases[] = {
        {"Android", 1, RATE_STATUS_RATED, "market://details?id=com.orvane.tables"},
        {"iOS", 1, RATE_STATUS_RATED, "https://apps.example/app/id123456"},
        {"Android", 3, RATE_STATUS_NO_THANKS, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " button " + std::to_string(c.button));
        test::TempDir fresh;
        for (int i = 0; i < 2; ++i) {
            Launch(fresh, c.platform, DAY0).call();
        }
        {
            Launch asked(fresh, c.platform, DAY0 + 10);
            asked.call();
            asked.wait(5000);
            asked.answer(c.button);
            EXPECT_EQ(asked.entry("status"), c.status);
            if (c.opened != nullptr) {
                EXPECT_EQ(asked.platform.openedAddresses, (std::vector<std::string>{c.opened}));
            } else {
                EXPECT_TRUE(asked.platform.openedAddresses.empty());
            }
        }
        Launch later(fresh, c.platform, DAY0 + 10 * RATE_REMIND_INTERVAL_S);
        later.call();
        later.wait(10000);
        EXPECT_TRUE(later.platform.alerts.empty());
        EXPECT_EQ(later.entry("status"), c.status);
    }
}

TEST_F(RatingPrompt, RemindMeLaterRestsForMoreThanThreeDays) {
    const std::int64_t answeredAt = DAY0 + 10 + 5; // the launch's clock when the alert comes
    {
        auto launch = dueLaunch("Android");
        launch->call();
        launch->wait(5000);
        launch->answer(2);
        EXPECT_EQ(launch->entry("status"), RATE_STATUS_REMIND_LATER);
        EXPECT_EQ(launch->entry("timestamp"), answeredAt);
    }
    {
        Launch sooner(documents, "Android", answeredAt + RATE_REMIND_INTERVAL_S);
        sooner.call();
        sooner.wait(10000);
        EXPECT_TRUE(sooner.platform.alerts.empty()) << "exactly three days is not enough";
    }
    const std::int64_t remindedAt = answeredAt + RATE_REMIND_INTERVAL_S + 1;
    {
        Launch reminded(documents, "Android", remindedAt);
        reminded.call();
        EXPECT_EQ(reminded.platform.alerts.size(), 1u) << "at once, without the delay";
        EXPECT_EQ(reminded.entry("timestamp"), remindedAt);
        EXPECT_EQ(reminded.entry("status"), RATE_STATUS_REMIND_LATER);
    }
    // That reminder went unanswered: the next one waits another three days.
    Launch ignored(documents, "Android", remindedAt + RATE_REMIND_INTERVAL_S);
    ignored.call();
    EXPECT_TRUE(ignored.platform.alerts.empty());
}

TEST_F(RatingPrompt, TheIosAlertHasItsOwnWording) {
    auto launch = dueLaunch("iOS");
    launch->call();
    launch->wait(5000);
    ASSERT_EQ(launch->platform.alerts.size(), 1u);
    const auto& alert = launch->platform.alerts[0];
    EXPECT_EQ(alert.message, "If you enjoy using this app, would you mind taking a moment to rate "
                             "it? It won't take more than a minute. Thanks for your support!");
    EXPECT_EQ(alert.buttons,
              (std::vector<std::string>{"Rate It Now", "Remind Me Later", "No, Thanks"}));
}

TEST_F(RatingPrompt, ADesktopShowsNothingAndStaysDue) {
    auto launch = dueLaunch("Linux");
    launch->call();
    launch->wait(10000);
    EXPECT_TRUE(launch->platform.alerts.empty());
    EXPECT_EQ(launch->entry("status"), RATE_STATUS_RATE_COUNT);
}

TEST_F(RatingPrompt, MissingIdentifiersFallBackToTheAppsOwn) {
    Launch launch(documents, "Android", DAY0);
    EXPECT_EQ(androidStoreAddress(launch.settings, {}), "market://details?id=com.orvane.tables");
    EXPECT_EQ(iosStoreAddress(launch.settings, {std::nullopt, "42"}),
              "https://apps.example/app/id42");
}

} // namespace
} // namespace tgp
