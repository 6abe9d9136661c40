#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/interstitial_ads.h"
#include "services/analytics_events.h"
#include "services/kvt_ads_manager.h"
#include "support/test_scene.h"

namespace {

using game::KVT_AdsManager;
using platform::InterstitialAds;
using testing_support::TestScene;

// Main-thread requests and shows against load callbacks storing ads from the SDK's worker.
TEST(AdsThreads, LoadsAndShowsRunAgainstEachOther) {
    TestScene scene;
    InterstitialAds& sdk = InterstitialAds::Current();
    sdk.config.loadLatencySeconds = 0.0f;
    sdk.config.showableAgain = true;
    constexpr int kRequests = 300;
    for (int i = 0; i < kRequests; ++i) {
        KVT_AdsManager::RequestInterstitial();
        for (int j = 0; j < 5; ++j)
            KVT_AdsManager::ShowInterstitial(0, nullptr);
    }
    sdk.WaitUntilIdle();
    KVT_AdsManager::ShowInterstitial(0, nullptr);

    EXPECT_EQ(
        scene.CountLogPrefix(platform::LogLevel::Info, "Interstitial ad loaded with response : "),
        kRequests);
    // Whatever was shown was a whole ad of this run: a known id, never a torn handle.
    for (std::uint64_t id : sdk.shownAdIds()) {
        EXPECT_GE(id, 1u);
        EXPECT_LE(id, static_cast<std::uint64_t>(kRequests));
    }
    auto last = KVT_AdsManager::State()._interstitialAd->load();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(sdk.shownAdIds().back(), last->id());
}

// Answers due on the engine's clock are handed to the worker once a frame and then race the
// rest of the frame: requests, shows and the destroy of an ad that a later answer replaces.
TEST(AdsThreads, AnswersReleasedByTheFrameClockRaceTheMainThread) {
    TestScene scene;
    InterstitialAds& sdk = InterstitialAds::Current();
    sdk.config.loadLatencySeconds = 1.0f / 30.0f;
    sdk.config.showableAgain = true;
    constexpr int kFrames = 200;
    for (int i = 0; i < kFrames; ++i) {
        if (i % 3 == 0)
            KVT_AdsManager::RequestInterstitial();
        // Two loads in flight: the second answer replaces (and destroys) the first ad.
        if (i % 3 == 1)
            sdk.Load(
                "unit", {},
                [slot = KVT_AdsManager::State()._interstitialAd](
                    std::shared_ptr<platform::InterstitialAd> ad,
                    const std::optional<platform::LoadAdError>&) { slot->store(std::move(ad)); });
        scene.Frame(1.0f / 60.0f);
        KVT_AdsManager::ShowInterstitial(0, nullptr);
    }
    scene.Step(0.1f);
    sdk.WaitUntilIdle();
    EXPECT_GT(sdk.destroyedCount(), 0);
    EXPECT_FALSE(KVT_AdsManager::State()._interstitialAd->load()->destroyed());
}

// The engine, and with it the SDK, ends while answers are still in flight or being delivered.
TEST(AdsThreads, TheEngineEndsWhileLoadsAreUnderWay) {
    for (float latency : {0.0f, 0.001f, 0.05f}) {
        TestScene scene;
        InterstitialAds::Current().config.loadLatencySeconds = latency;
        for (int i = 0; i < 20; ++i)
            KVT_AdsManager::RequestInterstitial();
    }
}

// The dependency check completes on the worker and flips the collection switch while the main
// thread sends events.
TEST(AdsThreads, DependencyChecksCompleteWhileEventsAreSent) {
    TestScene scene;
    platform::AnalyticsSdk& sdk = platform::AnalyticsSdk::Current();
    sdk.config.dependencyCheckSeconds = 0.0f;
    sdk.config.dependencyStatus = platform::DependencyStatus::UnavailableOther;
    for (int i = 0; i < 50; ++i) {
        scene.Add<game::AnalyticsEvents>("analytics");
        game::AnalyticsEvents::Event("level_1_started", "level_1_started", "started");
    }
    sdk.WaitUntilIdle();
    EXPECT_TRUE(sdk.collectionEnabled());
    EXPECT_EQ(sdk.events().size(), 50u);
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Error,
                                   "Could not resolve all analytics dependencies: "),
              50);
}

}  // namespace
