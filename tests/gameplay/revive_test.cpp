#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/game_play_manager.h"
#include "gameplay_world.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/placement_ads.h"
#include "session/game_manager.h"

namespace {

using game::GameManager;
using gameplay_test::GameplayWorld;
using platform::PlacementAds;
using platform::PlacementViewerOutcome;

// A gameplay world whose car has passed one checkpoint (respawn marker at `kMarker`, turned
// 30 degrees), with the level music playing.
struct ReviveWorld : GameplayWorld {
    static constexpr glm::vec3 kMarker{1.0f, 1.2f, 12.0f};
    platform::GameObject* music = nullptr;
    glm::quat markerRotation{1.0f, 0.0f, 0.0f, 0.0f};

    ReviveWorld() {
        platform::GameObject* checkpoint = scene.Make("CheckPoint1");
        platform::GameObject* marker = scene.Make("Respawn", checkpoint);
        marker->transform().SetPosition(kMarker);
        marker->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
        markerRotation = marker->transform().rotation();
        Box("Gate", "CheckPoint", {0.0f, 1.0f, 12.0f}, {8.0f, 3.0f, 1.0f}, true, checkpoint);
        music = scene.Make("MusicLoop");
        controller->SFX_Elements.BGMusicLoops = {music};

        StartDriving();
        Throttle(1.0f);
        EXPECT_TRUE(StepUntil([&] { return !checkpoint->activeSelf(); }, 10.0f));
        Throttle(0.0f);
    }

    // The ad SDK ready to show videos that end `outcome` after one second.
    void InitialiseAds(PlacementViewerOutcome outcome) {
        PlacementAds& ads = PlacementAds::Current();
        ads.config.viewerOutcome = outcome;
        ads.config.showSeconds = 1.0f;
        ads.Initialize("game", true, nullptr);
        Step(0.5f);
        ASSERT_TRUE(ads.IsInitialized());
    }

    // The car has gone on, off the track, and the level is lost the way the outcome leaves it:
    // revive dialog open, music off, game time stopped.
    void Lose() {
        Teleport({50.0f, 1.0f, 40.0f});
        vehicle->SetSpeed(40.0f);
        body->SetAngularVelocity({0.5f, 1.0f, 0.0f});
        GameManager::Instance().GameStatus = "Loose";
        music->SetActive(false);
        reviveDialog->SetActive(true);
        platform::Time::SetTimeScale(0.0f);
        platform::AudioListener::SetPause(true);
    }

    std::vector<std::string> AnalyticsValues() const {
        std::vector<std::string> names;
        for (const platform::AnalyticsEvent& e : platform::AnalyticsSdk::Current().events())
            names.push_back(e.name + "=" + e.value);
        return names;
    }
};

TEST(VideoRevive, CompletedVideoPutsTheCarBackAtTheLastCheckpointAndPlayGoesOn) {
    ReviveWorld world;
    GameManager& session = GameManager::Instance();
    session.Chance = 2;
    world.InitialiseAds(PlacementViewerOutcome::Completed);
    world.Lose();
    // What a loss by the clock leaves on the HUD.
    platform::GameObject* banner = world.scene.Make("Reason");
    platform::GameObject* clock = world.scene.Make("Timer");
    world.controller->Game_Elements.ReasonObject = banner;
    world.controller->Game_Elements.Timer = clock;

    world.director->Yes();
    world.Step(0.5f);
    ASSERT_EQ(PlacementAds::Current().shownPlacements(),
              std::vector<std::string>{"rewarded_video"});
    // While the video plays the lost level stays as it is.
    EXPECT_TRUE(world.reviveDialog->activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(session.GameStatus, "Loose");

    ASSERT_TRUE(world.StepUntil([&] { return !world.reviveDialog->activeSelf(); }, 1.0f));
    EXPECT_LT(glm::distance(world.car->transform().position(), ReviveWorld::kMarker), 1e-4f);
    EXPECT_GT(glm::abs(glm::dot(world.car->transform().rotation(), world.markerRotation)), 0.9999f);
    EXPECT_EQ(world.body->velocity(), glm::vec3(0.0f));
    EXPECT_EQ(world.body->angularVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_FALSE(session.GameStatus.has_value());
    EXPECT_TRUE(world.music->activeSelf());
    EXPECT_EQ(session.Chance, 2);  // video revives are not counted
    EXPECT_FALSE(world.failedDialog->activeSelf());
    // Nothing on the HUD says the level is still lost.
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(clock->activeSelf());

    // The car drives on.
    world.Throttle(1.0f);
    world.Step(2.0f);
    EXPECT_GT(world.vehicle->speed(), 5.0f);
}

TEST(VideoRevive, VideoThatIsSkippedOrFailsChangesNothingAndMayBeOfferedAgain) {
    for (PlacementViewerOutcome outcome :
         {PlacementViewerOutcome::Skipped, PlacementViewerOutcome::Failed}) {
        SCOPED_TRACE(outcome == PlacementViewerOutcome::Skipped ? "skipped" : "failed");
        ReviveWorld world;
        world.InitialiseAds(outcome);
        world.Lose();
        const glm::vec3 lostAt = world.car->transform().position();

        const std::string question = world.reviveMessage->text;
        world.director->Yes();
        // The tap is seen at once, and the video cannot be started twice.
        EXPECT_EQ(world.reviveMessage->text, world.director->videoPlaying);
        EXPECT_FALSE(world.watchButton->activeSelf());
        world.Step(2.0f);
        EXPECT_FALSE(PlacementAds::Current().showing());
        EXPECT_TRUE(world.reviveDialog->activeSelf());
        // The dialog says why the car is not back, and offers the video again.
        EXPECT_EQ(world.reviveMessage->text, outcome == PlacementViewerOutcome::Skipped
                                                 ? world.director->videoSkipped
                                                 : world.director->videoFailed);
        EXPECT_TRUE(world.watchButton->activeSelf());
        EXPECT_TRUE(world.cancelButton->activeSelf());
        EXPECT_FALSE(world.failedDialog->activeSelf());
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
        EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
        EXPECT_EQ(world.car->transform().position(), lostAt);

        PlacementAds::Current().config.viewerOutcome = PlacementViewerOutcome::Completed;
        world.director->Yes();
        world.Step(1.25f);
        EXPECT_FALSE(world.reviveDialog->activeSelf());
        EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
        // A later loss finds the dialog as it was first shown.
        EXPECT_EQ(world.reviveMessage->text, question);
        EXPECT_TRUE(world.watchButton->activeSelf());
    }
}

TEST(VideoRevive, AVideoWatchedAfterItsLevelWasLeftRevivesNothingAndSaysSo) {
    ReviveWorld world;
    world.InitialiseAds(PlacementViewerOutcome::Completed);
    world.Lose();
    const glm::vec3 lostAt = world.car->transform().position();
    world.director->Yes();
    world.Step(0.5f);
    ASSERT_TRUE(PlacementAds::Current().showing());

    // The player leaves the run (retry, menu) while the video plays: its director goes.
    platform::GameObject::Destroy(world.holder);
    world.Step(1.0f);
    EXPECT_FALSE(PlacementAds::Current().showing());
    EXPECT_TRUE(world.scene.HasLog(
        platform::LogLevel::Info,
        "Revive video watched after its level was left: there is no run to revive"));
    EXPECT_EQ(world.car->transform().position(), lostAt);
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
}

TEST(VideoRevive, WithoutTheAdSdkTheDialogTurnsIntoLevelFailedAfterRealTime) {
    ReviveWorld world;
    world.Lose();
    ASSERT_FALSE(PlacementAds::Current().IsInitialized());
    const glm::vec3 lostAt = world.car->transform().position();

    world.director->Yes();
    EXPECT_EQ(world.reviveMessage->text, world.director->NA);
    EXPECT_FALSE(world.watchButton->activeSelf());
    EXPECT_FALSE(world.cancelButton->activeSelf());
    EXPECT_TRUE(world.reviveDialog->activeSelf());

    // Game time is stopped; the wait is in real time.
    world.Step(1.25f);
    EXPECT_TRUE(world.reviveDialog->activeSelf());
    EXPECT_FALSE(world.failedDialog->activeSelf());
    world.Step(0.0625f);
    EXPECT_FALSE(world.reviveDialog->activeSelf());
    EXPECT_TRUE(world.failedDialog->activeSelf());
    // The fail event: the engine is muted and the failure reported.
    EXPECT_EQ(world.vehicle->minEngineSoundVolume, 0.0f);
    EXPECT_EQ(world.vehicle->maxEngineSoundVolume, 0.0f);
    const std::vector<std::string> events = world.AnalyticsValues();
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_1_fail=fail"), 1);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_EQ(world.car->transform().position(), lostAt);
    EXPECT_TRUE(PlacementAds::Current().shownPlacements().empty());
}

TEST(VideoRevive, DialogWithoutItsControlsIsReportedAndStillTurnsIntoLevelFailed) {
    ReviveWorld world;
    platform::GameObject::DestroyImmediate(world.watchButton);
    platform::GameObject::DestroyImmediate(world.cancelButton);
    world.Lose();
    world.director->Yes();
    EXPECT_EQ(world.reviveMessage->text, world.director->NA);
    for (int i : {1, 2}) {
        EXPECT_TRUE(world.scene.HasLog(
            platform::LogLevel::Error,
            "Scene data fault: ReviveLevel body[" + std::to_string(i) + "] out of range (size 1)"));
    }
    world.Step(1.3125f);
    EXPECT_FALSE(world.reviveDialog->activeSelf());
    EXPECT_TRUE(world.failedDialog->activeSelf());
}

}  // namespace
