/*
 * Drives the placement SDK directly, without the ads manager, through start-up, loading, showing
 * and the ways a shown ad ends. Listeners get their answers as the scene advances, and recorders
 * turn them into journal lines that the tests compare in order. The config fields choose delays
 * and outcomes and are set before the call they affect. Initialize() and a frame must come before
 * a Load or Show that is meant to succeed.
 */
#include "platform/sdk/placement_ads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/ad_listener_recorder.h"
#include "support/test_scene.h"

namespace {

using platform::PlacementAds;
using platform::PlacementViewerOutcome;
using testing_support::TestScene;

// Records the start-up callbacks; not a scene object, like a listener kept in the session.
class InitRecorder : public platform::PlacementInitializationListener {
  public:
    std::vector<std::string> journal;
    void OnAdsInitializationComplete() override { journal.push_back("complete"); }
    void OnAdsInitializationFailed(platform::PlacementInitializationError error,
                                   std::string_view) override {
        journal.push_back("failed " + std::to_string(static_cast<int>(error)));
    }
};

class PlacementAdsTest : public ::testing::Test {
  protected:
    PlacementAdsTest() {
        sdk.config.initializeSeconds = 0.0f;
        sdk.config.loadSeconds = 0.0f;
        sdk.config.showSeconds = 1.0f;
        screen = scene.Add<ads_testing::ListenerRecorder>("screen");
        screen->journal = &journal;
    }
    void Initialize() {
        sdk.Initialize("test-game", true, nullptr);
        scene.Frame();
    }

    // Declared before the scene so that it is destroyed after it: the recorder in the scene holds
    // a pointer to this journal.
    std::vector<std::string> journal;
    TestScene scene;
    // Has to follow the scene, because members are initialized in order and Current() needs the
    // engine that the scene sets up.
    PlacementAds& sdk = PlacementAds::Current();
    ads_testing::ListenerRecorder* screen = nullptr;
};

TEST_F(PlacementAdsTest, InitializationOutcomeIsConfigurableAndReportedOnTheNextFrame) {
    struct Case {
        std::string gameId;
        bool succeeds;
        std::vector<std::string> expected;
        bool initialized;
    };
    const Case cases[] = {
        {"test-game", true, {"complete"}, true},
        {"test-game", false, {"failed 1"}, false},  // internal error
        {"", true, {"failed 2"}, false},            // invalid argument
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameId + " " + std::to_string(c.succeeds));
        TestScene fresh;
        // Asked for again after the new scene is built, since the fixture's sdk reference was
        // taken from the earlier scene.
        PlacementAds& placement = PlacementAds::Current();
        placement.config.initializeSeconds = 0.5f;
        placement.config.initializeSucceeds = c.succeeds;
        // The listener is a local, so its callback has to arrive before the case ends; the
        // half-second step below sees to that.
        InitRecorder listener;
        placement.Initialize(c.gameId, false, &listener);
        fresh.Frame();
        EXPECT_TRUE(listener.journal.empty());
        EXPECT_FALSE(placement.IsInitialized());
        fresh.Step(0.5f);
        EXPECT_EQ(listener.journal, c.expected);
        EXPECT_EQ(placement.IsInitialized(), c.initialized);
        // The id is kept even when start-up fails, including the empty one that is rejected.
        EXPECT_EQ(placement.gameId(), c.gameId);
        EXPECT_FALSE(placement.testMode());
    }
}

TEST_F(PlacementAdsTest, TheViewerOutcomeDecidesHowAShownAdEnds) {
    struct Case {
        std::optional<PlacementViewerOutcome> outcome;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {PlacementViewerOutcome::Completed,
         {"start rewarded_video", "complete rewarded_video completed"}},
        {PlacementViewerOutcome::Skipped,
         {"start rewarded_video", "complete rewarded_video skipped"}},
        {PlacementViewerOutcome::Failed, {"show failed rewarded_video 3"}},  // never starts
        {std::nullopt, {"start rewarded_video"}},  // stays open for the viewer
    };
    Initialize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back());
        journal.clear();
        sdk.config.viewerOutcome = c.outcome;
        sdk.Show("rewarded_video", screen);
        // Slightly longer than the one-second show, so an ad that ends by itself has ended by now.
        scene.Step(1.1f);
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(sdk.showing(), !c.outcome.has_value());
        // The next case could not show its ad while this one is open, so it is closed here. The
        // frame after it delivers the closing callback before the journal is cleared.
        if (sdk.showing())
            sdk.FinishShowing(PlacementViewerOutcome::Skipped);
        scene.Frame();
    }
}

TEST_F(PlacementAdsTest, AnAdLeftToTheViewerTakesClicksAndEndsWhenTheViewerSays) {
    Initialize();
    sdk.config.viewerOutcome = std::nullopt;
    sdk.Show("rewarded_video", screen);
    // Five times the configured show length: without a viewer outcome, time alone does not close
    // the ad.
    scene.Step(5.0f);
    ASSERT_TRUE(sdk.showing());
    EXPECT_EQ(*sdk.showingPlacement(), "rewarded_video");
    sdk.Show("video", screen);  // refused while one is showing
    sdk.ClickShowing();
    // The viewer can report a failure after the ad has started, so the journal holds both a start
    // and a failure 3. A failure set in the config gives no start line.
    sdk.FinishShowing(PlacementViewerOutcome::Failed);
    EXPECT_FALSE(sdk.showing());
    scene.Frame();
    // The refused show is reported under its own name with code 2 and leaves the open ad alone:
    // the click after it still goes to rewarded_video.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start rewarded_video", "show failed video 2",
                                        "click rewarded_video", "show failed rewarded_video 3"}));
}

TEST_F(PlacementAdsTest, LoadAndShowBeforeInitializationFailThroughTheListeners) {
    sdk.Load("video", screen);
    sdk.Show("video", screen);
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"load failed video 1", "show failed video 1"}));
    // A show that was refused does not count as shown.
    EXPECT_TRUE(sdk.shownPlacements().empty());
}

TEST_F(PlacementAdsTest, LoadFillIsConfigurable) {
    Initialize();
    // Both loads are requested before the frame that answers them, so the differing results show
    // that the fill setting is taken at the time of the call.
    sdk.config.loadFills = false;
    sdk.Load("video", screen);
    sdk.config.loadFills = true;
    sdk.Load("video", screen);
    scene.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"load failed video 3", "loaded video"}));
}

TEST_F(PlacementAdsTest, APausedGameStillSeesAdsEnd) {
    Initialize();
    // A time scale of zero stops scaled game time, yet the ad must still end after its second, so
    // the SDK's timing cannot depend on the scale.
    platform::Time::SetTimeScale(0.0f);
    sdk.Show("rewarded_video", screen);
    scene.Step(1.1f);
    EXPECT_EQ(journal.back(), "complete rewarded_video completed");
}

}  // namespace
