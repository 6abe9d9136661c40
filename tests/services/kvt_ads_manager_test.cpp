/*
 * Runs the ad calls of KVT_AdsManager against simulated interstitial and placement SDKs.
 * Interstitial answers arrive on a worker thread, so tests call WaitUntilIdle before they look;
 * placement answers arrive on the main thread as the scene advances by Frame or Step. SDK state
 * and the loaded ad start afresh with a new TestScene, so a scene must exist before delays are
 * set, and delays must be set before the request they apply to. Results are read from the SDKs'
 * records of shown ads, from the log and from listener journals.
 */
#include "services/kvt_ads_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/sdk/placement_ads.h"
#include "services/ad_listener_recorder.h"
#include "services/game_config.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using game::KVT_AdsManager;
using platform::InterstitialAds;
using platform::InterstitialLoadOutcome;
using platform::LogLevel;
using platform::PlacementAds;
using testing_support::TestScene;

// Both SDKs of the current engine answer without delay.
void AnswerAtOnce() {
    InterstitialAds::Current().config.loadLatencySeconds = 0.0f;
    PlacementAds& placement = PlacementAds::Current();
    placement.config.initializeSeconds = 0.0f;
    placement.config.loadSeconds = 0.0f;
    placement.config.showSeconds = 0.0f;
}

// Gives a test one scene whose SDKs answer without delay. A test that needs something to stay
// outstanding raises the delay itself before making the request.
class AdsTest : public ::testing::Test {
  protected:
    // The scene member is fully built before this body runs, so Current() already finds the SDKs
    // of its engine.
    AdsTest() { AnswerAtOnce(); }

    // Requests an interstitial and waits for the SDK's answer on its worker thread.
    void LoadInterstitial(InterstitialLoadOutcome outcome = InterstitialLoadOutcome::Fill) {
        // The outcome is written on every call, so a plain LoadInterstitial() after a NoFill one
        // goes back to Fill.
        InterstitialAds::Current().config.loadOutcome = outcome;
        KVT_AdsManager::RequestInterstitial();
        InterstitialAds::Current().WaitUntilIdle();
    }
    // Initialization completes on a frame and not inside Initialize(), so a frame is needed even
    // with a delay of zero.
    void InitializePlacement() {
        PlacementAds::Current().Initialize("test-game", true, nullptr);
        scene.Frame();
        ASSERT_TRUE(PlacementAds::Current().IsInitialized());
    }
    // The slot is filled from the SDK's worker thread, hence the read through load(). The returned
    // shared pointer keeps the ad object alive after the manager drops it, so a test can still ask
    // whether it was destroyed.
    std::shared_ptr<platform::InterstitialAd> Loaded() {
        return KVT_AdsManager::State()._interstitialAd->load();
    }
    int InterstitialShows() {
        return static_cast<int>(InterstitialAds::Current().shownAdIds().size());
    }
    int PlacementShows() {
        return static_cast<int>(PlacementAds::Current().shownPlacements().size());
    }

    TestScene scene;
};

TEST(Ads, SequenceIdPicksWhichSdkIsTriedFirst) {
    struct Case {
        bool interstitialReady;
        bool placementInitialized;
        int sequenceId;
        const char* expected;  // "interstitial", "placement" or "nothing"
    };
    // Id 0 tries the interstitial first and id 3 the placement ad, and each falls back to the
    // other SDK when its first choice is not ready: with just the interstitial loaded, id 3 shows
    // the interstitial. The other ids listed, negative ones included, show nothing even when both
    // SDKs are ready.
    const Case cases[] = {
        {true, true, 0, "interstitial"},  {true, true, 3, "placement"},
        {true, false, 0, "interstitial"}, {true, false, 3, "interstitial"},
        {false, true, 0, "placement"},    {false, true, 3, "placement"},
        {false, false, 0, "nothing"},     {false, false, 3, "nothing"},
        {true, true, 1, "nothing"},       {true, true, 2, "nothing"},
        {true, true, -1, "nothing"},      {true, true, 4, "nothing"},
        {true, false, -3, "nothing"},     {false, true, 1, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("interstitial " + std::to_string(c.interstitialReady) + ", placement " +
                     std::to_string(c.placementInitialized) + ", id " +
                     std::to_string(c.sequenceId));
        // A new scene drops the ad, the initialization and the show records of the previous case,
        // so the counts below start at zero.
        TestScene fresh;
        AnswerAtOnce();
        if (c.interstitialReady) {
            KVT_AdsManager::RequestInterstitial();
            InterstitialAds::Current().WaitUntilIdle();
        }
        if (c.placementInitialized) {
            PlacementAds::Current().Initialize("test-game", true, nullptr);
            fresh.Frame();
        }
        KVT_AdsManager::ShowInterstitial(c.sequenceId, nullptr);
        const int interstitials = static_cast<int>(InterstitialAds::Current().shownAdIds().size());
        const int placements = static_cast<int>(PlacementAds::Current().shownPlacements().size());
        // Any other combination, such as two interstitials from one call, ends up as "both", which
        // no case expects, so it fails the comparison.
        const std::string shown = interstitials == 1 && placements == 0   ? "interstitial"
                                  : interstitials == 0 && placements == 1 ? "placement"
                                  : interstitials == 0 && placements == 0 ? "nothing"
                                                                          : "both";
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(fresh.CountLog(LogLevel::Info, "Showing interstitial ad."), interstitials);
        if (placements == 1) {
            EXPECT_EQ(PlacementAds::Current().shownPlacements()[0], "video");
        }
    }
}

TEST(Ads, AShownInterstitialIsShownAgainOnlyIfTheSdkAllowsIt) {
    struct Case {
        bool showableAgain;
        bool placementInitialized;
        int interstitialShows;
        int placementShows;
    };
    // Both shows use id 0. When the SDK refuses a second showing, the second call falls back to
    // the placement ad, giving 1 and 1, or 1 and 0 if that SDK is not initialized. When it allows
    // one, the interstitial is preferred again, giving 2 and 0 although the placement SDK is
    // ready.
    const Case cases[] = {{false, true, 1, 1}, {false, false, 1, 0}, {true, true, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("showable again " + std::to_string(c.showableAgain) + ", placement " +
                     std::to_string(c.placementInitialized));
        TestScene fresh;
        AnswerAtOnce();
        InterstitialAds::Current().config.showableAgain = c.showableAgain;
        KVT_AdsManager::RequestInterstitial();
        InterstitialAds::Current().WaitUntilIdle();
        if (c.placementInitialized) {
            PlacementAds::Current().Initialize("test-game", true, nullptr);
            fresh.Frame();
        }
        KVT_AdsManager::ShowInterstitial(0, nullptr);
        KVT_AdsManager::ShowInterstitial(0, nullptr);
        EXPECT_EQ(static_cast<int>(InterstitialAds::Current().shownAdIds().size()),
                  c.interstitialShows);
        EXPECT_EQ(static_cast<int>(PlacementAds::Current().shownPlacements().size()),
                  c.placementShows);
        // Showing keeps the ad in the slot; only the next request replaces it.
        EXPECT_NE(KVT_AdsManager::State()._interstitialAd->load(), nullptr);
    }
}

TEST(Ads, LoadCallbackStoresTheAdOnlyWhenAnAdCameWithoutAnError) {
    struct Case {
        InterstitialLoadOutcome outcome;
        bool withResponseInfo;
        bool stored;
        std::string logLine;
    };
    // The ad unit comes from the shipped config and is read in a scene that ends with the lambda,
    // so the cases below start without it. The identifier is returned as a copy and does not
    // depend on that scene.
    const std::string unit = [] {
        TestScene configOnly;
        return game::GameConfig::Instance().ads.interstitialAdUnitId;
    }();
    ASSERT_FALSE(unit.empty());
    // Missing response info does not stop an ad from being stored; the log line just ends after
    // its colon. An error wins over an ad that came with it, so FillWithError is logged and
    // handled like NoFill. Empty brings no error text either, yet it still counts as a failure.
    const Case cases[] = {
        {InterstitialLoadOutcome::Fill, true, true,
         "Interstitial ad loaded with response : { \"Response ID\": \"sim-1\", \"Ad unit\": \"" +
             unit + "\", \"Adapter\": \"simulated\" }"},
        {InterstitialLoadOutcome::Fill, false, true, "Interstitial ad loaded with response : "},
        {InterstitialLoadOutcome::NoFill, true, false,
         "interstitial ad failed to load an ad with error : Code: 3, Domain: "
         "platform.interstitial, Message: No fill."},
        {InterstitialLoadOutcome::FillWithError, true, false,
         "interstitial ad failed to load an ad with error : Code: 3, Domain: "
         "platform.interstitial, Message: No fill."},
        {InterstitialLoadOutcome::Empty, true, false,
         "interstitial ad failed to load an ad with error : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        TestScene fresh;
        AnswerAtOnce();
        InterstitialAds& sdk = InterstitialAds::Current();
        sdk.config.loadOutcome = c.outcome;
        sdk.config.withResponseInfo = c.withResponseInfo;
        KVT_AdsManager::RequestInterstitial();
        sdk.WaitUntilIdle();
        // The whole list is compared, so a request must log exactly one Info line. A failed load
        // is logged at that level too, and the Error list stays empty.
        EXPECT_EQ(fresh.LogTexts(LogLevel::Info), std::vector<std::string>{c.logLine});
        EXPECT_TRUE(fresh.LogTexts(LogLevel::Error).empty());
        auto ad = KVT_AdsManager::State()._interstitialAd->load();
        EXPECT_EQ(ad != nullptr, c.stored);
        if (ad) {
            EXPECT_EQ(ad->adUnitId(), unit);
        }
    }
}

TEST_F(AdsTest, EveryRequestDestroysThePreviousInterstitialShownOrNot) {
    LoadInterstitial();
    auto shown = Loaded();
    ASSERT_NE(shown, nullptr);
    KVT_AdsManager::ShowInterstitial(0, nullptr);
    ASSERT_EQ(InterstitialShows(), 1);
    // This request brings no ad, so the empty slot checked below shows that the old ad was removed
    // and not merely replaced.
    LoadInterstitial(InterstitialLoadOutcome::NoFill);
    EXPECT_TRUE(shown->destroyed());
    EXPECT_EQ(Loaded(), nullptr);

    LoadInterstitial();
    auto neverShown = Loaded();
    ASSERT_NE(neverShown, nullptr);
    // An answer that will not come during this test: until it does, there is no ad to show.
    InterstitialAds::Current().config.loadLatencySeconds = 600.0f;
    // The old ad has to be destroyed and taken out of the slot within this call, as no answer
    // follows that could do it later.
    KVT_AdsManager::RequestInterstitial();
    EXPECT_TRUE(neverShown->destroyed());
    EXPECT_EQ(Loaded(), nullptr);
    KVT_AdsManager::ShowInterstitial(0, nullptr);
    // The count stays at 1 from the first show: the slot is empty, and the placement SDK was not
    // initialized, so there is no fallback.
    EXPECT_EQ(InterstitialShows(), 1);
    // The two are the ad that was shown and the one that never was. The NoFill request in between
    // produced no ad to destroy.
    EXPECT_EQ(InterstitialAds::Current().destroyedCount(), 2);
}

// A screen's creation and a resume can each start a load before the other's answer comes; the
// later answer replaces the earlier ad, which must not stay loaded with nobody to destroy it.
TEST_F(AdsTest, AnAnswerThatReplacesAnotherAdInFlightDestroysIt) {
    constexpr float kFrame = 1.0f / 64.0f;  // exact eighths of a second
    InterstitialAds& sdk = InterstitialAds::Current();
    // Requests go out at 0 and 0.125 seconds, so their answers fall due at 0.25 and 0.375. The
    // steps below stop exactly at those times, eight frames of 1/64 second apiece, with no
    // rounding error to move an answer to another frame.
    sdk.config.loadLatencySeconds = 0.25f;
    KVT_AdsManager::RequestInterstitial();
    scene.Step(0.125f, kFrame);
    KVT_AdsManager::RequestInterstitial();  // nothing loaded yet, so nothing to destroy
    scene.Step(0.125f, kFrame);
    // Advancing the clock only makes the answer due; the worker thread still has to deliver it
    // before the slot is read.
    sdk.WaitUntilIdle();
    const std::shared_ptr<platform::InterstitialAd> first = Loaded();
    ASSERT_NE(first, nullptr);
    scene.Step(0.125f, kFrame);
    sdk.WaitUntilIdle();

    // The second answer now holds the slot. The first ad was destroyed by that answer, since no
    // further request was made, and the count of 1 shows that the new ad was left alone.
    ASSERT_NE(Loaded(), nullptr);
    EXPECT_NE(Loaded(), first);
    EXPECT_TRUE(first->destroyed());
    EXPECT_FALSE(Loaded()->destroyed());
    EXPECT_EQ(sdk.destroyedCount(), 1);
}

TEST_F(AdsTest, LoadAdAsksThePlacementSdkOnlyWhileInitAdsIsSet) {
    std::vector<std::string> journal;
    auto* screen = scene.Add<ads_testing::ListenerRecorder>("screen");
    screen->journal = &journal;

    InitializePlacement();
    // The SDK is already initialized here, so the silence that follows can come only from the
    // cleared flag.
    GameManager::Instance().initAds = false;
    KVT_AdsManager::LoadAd(screen);
    scene.Step(0.1f);
    EXPECT_TRUE(journal.empty());
    // An empty journal alone could mean a late answer; no pending callbacks means that the SDK was
    // never asked.
    EXPECT_EQ(PlacementAds::Current().pendingCallbacks(), 0);

    GameManager::Instance().initAds = true;
    KVT_AdsManager::LoadAd(screen);
    scene.Step(0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"loaded video"});
}

TEST_F(AdsTest, LoadAdWithInitAdsSetButSdkNotInitializedReportsTheFailureToTheListener) {
    std::vector<std::string> journal;
    auto* screen = scene.Add<ads_testing::ListenerRecorder>("screen");
    screen->journal = &journal;
    GameManager::Instance().initAds = true;
    // The flag is set but nothing has initialized the SDK. The request must not vanish: the
    // listener gets failure code 1 on the next frame.
    KVT_AdsManager::LoadAd(screen);
    EXPECT_TRUE(journal.empty());  // never inside the call
    scene.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"load failed video 1"});
}

TEST_F(AdsTest, PlacementShowReachesTheShowListenerOnTheMainThreadAfterTheCall) {
    std::vector<std::string> journal;
    auto* screen = scene.Add<ads_testing::ListenerRecorder>("screen");
    screen->journal = &journal;
    InitializePlacement();
    // A show of half a second puts the start and the completion on different frames, so the
    // journal can be checked between them.
    PlacementAds::Current().config.showSeconds = 0.5f;
    KVT_AdsManager::ShowInterstitial(3, screen);
    EXPECT_TRUE(journal.empty());
    scene.Frame();
    EXPECT_EQ(journal, std::vector<std::string>{"start video"});
    scene.Step(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start video", "complete video completed"}));
}

TEST_F(AdsTest, RewardedVideoAndBannerEntriesShowNothing) {
    // Both SDKs are made ready first; otherwise the zero counts at the end would also hold for
    // calls that tried to show something.
    LoadInterstitial();
    InitializePlacement();
    KVT_AdsManager::ShowRewardedVideo(0, "Rewarded Video");
    KVT_AdsManager::ShowRewardedVideo(3, "Rewarded Video");
    KVT_AdsManager::ShowBanner(0, "Loading Screen");
    KVT_AdsManager::HideBanner();
    scene.Step(0.1f);
    EXPECT_EQ(InterstitialShows(), 0);
    EXPECT_EQ(PlacementShows(), 0);
}

// A screen hands itself to the placement SDK, then its scene ends before the answer.
class ListenerLifetimeTest : public AdsTest {
  protected:
    ListenerLifetimeTest() {
        // The recorder is created inside the scene's builder, so it belongs to that scene and goes
        // away with it.
        scene.engine().scenes().Register("Screen", [this] {
            auto* screen = platform::GameObject::Create("screen")
                               ->AddComponent<ads_testing::ListenerRecorder>();
            screen->journal = &journal;
        });
        scene.engine().scenes().Register("Next", [] { platform::GameObject::Create("next"); });
        InitializePlacement();
        GameManager::Instance().initAds = true;
        // The base fixture sets these delays to zero. Half a second keeps the answers outstanding
        // long enough for a test to remove the screen first.
        PlacementAds::Current().config.loadSeconds = 0.5f;
        PlacementAds::Current().config.showSeconds = 0.5f;
        // The switch happens on a frame and not in this call, so the frame below must run before a
        // test looks up the screen.
        platform::SceneManager::LoadScene("Screen");
        scene.Frame();
    }
    // Finds the recorder by its object's name, so it may be called only while the Screen scene is
    // loaded. The pointer must not be used once that scene has gone.
    ads_testing::ListenerRecorder* Screen() {
        return platform::GameObject::Find("screen")->GetComponent<ads_testing::ListenerRecorder>();
    }

    std::vector<std::string> journal;  // outlives the screen
};

TEST_F(ListenerLifetimeTest, CallbacksForAScreenWhoseSceneHasUnloadedAreDropped) {
    ads_testing::ListenerRecorder* screen = Screen();
    KVT_AdsManager::LoadAd(screen);
    // Together the two calls leave a load answer and a show completion due after half a second.
    // The frame below delivers the start alone, which proves that the listener was connected
    // before its scene ended.
    KVT_AdsManager::ShowInterstitial(3, screen);
    scene.Frame();
    ASSERT_EQ(journal, std::vector<std::string>{"start video"});
    platform::SceneManager::LoadScene("Next");
    scene.Frame();  // the screen's memory is freed with its scene
    // One second is past both half-second delays, so either callback would have arrived by now.
    // From here on the screen pointer is dangling, and only the journal may be read.
    scene.Step(1.0f);
    EXPECT_EQ(journal, std::vector<std::string>{"start video"});
    // The callbacks must leave the queue as well, not wait there for a listener that no longer
    // exists.
    EXPECT_EQ(PlacementAds::Current().pendingCallbacks(), 0);
}

TEST_F(ListenerLifetimeTest, CallbacksForADestroyedScreenAreDroppedWhileItsSceneLivesOn) {
    ads_testing::ListenerRecorder* screen = Screen();
    KVT_AdsManager::LoadAd(screen);
    // Only the object goes, with no scene change, so dropping the callback cannot depend on a
    // scene being unloaded.
    platform::GameObject::Destroy(&screen->gameObject());
    scene.Step(1.0f);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
