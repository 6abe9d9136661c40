#include "platform/sdk/sdk_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/storage/storage.h"
#include "services/analytics_events.h"
#include "services/kvt_ads_manager.h"
#include "support/test_scene.h"

namespace {

using platform::AnalyticsSdk;
using platform::InterstitialAds;
using platform::LogLevel;
using testing_support::TestScene;

constexpr float kFrame = 1.0f / 64.0f;

platform::EngineConfig Headless() {
    platform::EngineConfig config;
    config.headless = true;
    return config;
}

// Every simulated SDK delay is counted on the engine's real-time clock: no frames, no answer,
// however long the machine takes; the answer comes with the frame that reaches the delay.
TEST(SdkClock, AnswersComeAfterTheirDelayOfEngineRealTimeNotOfTheWallClock) {
    struct Case {
        const char* name;
        // Starts the request with a delay of `seconds` and returns whether it has been answered.
        std::function<std::function<bool()>(float seconds)> start;
    };
    const Case cases[] = {
        {"interstitial load",
         [](float seconds) {
             InterstitialAds::Current().config.loadLatencySeconds = seconds;
             auto answered = std::make_shared<bool>(false);
             InterstitialAds::Current().Load("unit", {},
                                             [answered](auto, const auto&) { *answered = true; });
             return [answered] { return *answered; };
         }},
        {"interstitial initialisation",
         [](float seconds) {
             InterstitialAds::Current().config.loadLatencySeconds = seconds;
             InterstitialAds::Current().Initialize(nullptr);
             return [] { return InterstitialAds::Current().initialized(); };
         }},
        {"analytics dependency check",
         [](float seconds) {
             AnalyticsSdk::Current().config.dependencyCheckSeconds = seconds;
             auto answered = std::make_shared<bool>(false);
             AnalyticsSdk::Current().CheckAndFixDependenciesAsync(
                 [answered](platform::DependencyStatus) { *answered = true; });
             return [answered] { return *answered; };
         }},
    };
    for (bool headless : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (headless ? ", headless" : ", window"));
            TestScene scene(headless ? Headless() : platform::EngineConfig{});
            const float seconds = 0.25f;
            std::function<bool()> answered = c.start(seconds);
            auto settled = [&] {
                InterstitialAds::Current().WaitUntilIdle();
                AnalyticsSdk::Current().WaitUntilIdle();
                return answered();
            };
            EXPECT_FALSE(settled());
            scene.Step(seconds - kFrame, kFrame);
            EXPECT_FALSE(settled());
            scene.Frame(kFrame);
            EXPECT_TRUE(settled());
        }
    }
}

// A headless run: each answer lands inside the frame that reaches its due time (no waiting
// needed), and analytics lines are stamped with the engine's clock, so two runs of the same
// inputs write the same bytes.
TEST(SdkClock, TwoHeadlessRunsOfTheSameInputsLogAndRecordTheSameBytes) {
    struct Run {
        std::vector<std::string> info;
        std::string analytics;
        std::vector<std::string> stamps;
    };
    auto run = [] {
        TestScene scene(Headless());
        InterstitialAds::Current().config.loadLatencySeconds = 0.25f;
        AnalyticsSdk::Current().config.dependencyCheckSeconds = 0.1f;
        scene.Add<game::AnalyticsEvents>("analytics");
        game::KVT_AdsManager::RequestInterstitial();
        for (int i = 0; i < 40; ++i) {
            if (i % 8 == 0)
                game::AnalyticsEvents::Event("level_1_started", "level_1_started", "started");
            if (i == 20)
                game::KVT_AdsManager::RequestInterstitial();
            scene.Frame(kFrame);
        }
        Run result;
        result.info = scene.LogTexts(LogLevel::Info);
        result.analytics =
            platform::ReadFile(platform::PathJoin(scene.dataPath(), AnalyticsSdk::kEventsFile))
                .value_or("");
        for (const platform::AnalyticsEvent& e : AnalyticsSdk::Current().events())
            result.stamps.push_back(e.time);
        return result;
    };
    const Run first = run();
    const Run second = run();

    EXPECT_EQ(first.info, second.info);
    EXPECT_EQ(first.analytics, second.analytics);
    ASSERT_EQ(first.stamps.size(), 5u);
    EXPECT_EQ(first.stamps[0], "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(first.stamps[1], "1970-01-01T00:00:00.125Z");
    EXPECT_NE(first.analytics.find("\"time\":\"1970-01-01T00:00:00.500Z\""), std::string::npos);
    const std::string loaded = "Interstitial ad loaded with response : ";
    int loads = 0;
    for (const std::string& line : first.info)
        loads += line.rfind(loaded, 0) == 0 ? 1 : 0;
    EXPECT_EQ(loads, 2);
}

// A run of fixed frames shown in a window (a script's, a replay's) is seen by a player: its
// analytics lines carry today's date, not the engine clock's 1970.
TEST(SdkClock, AFixedFrameRunInAWindowStampsAnalyticsWithTheWallClock) {
    platform::EngineConfig config = Headless();
    config.windowed = true;
    TestScene scene(config);
    scene.Add<game::AnalyticsEvents>("analytics");
    game::AnalyticsEvents::Event("level_1_started", "level_1_started", "started");
    scene.Frame(kFrame);
    const std::vector<platform::AnalyticsEvent> events = AnalyticsSdk::Current().events();
    ASSERT_FALSE(events.empty());
    const std::string stamp = events.back().time;
    EXPECT_GE(std::stoi(stamp.substr(0, 4)), 2025) << stamp;
}

}  // namespace
