/*
 * Plays one level from start to win or loss on simulated time: a test sets throttle or brake,
 * steps frames until some state shows, then checks scene objects, the save record, the saved file,
 * analytics events and the time scale. LevelRun builds the scene in its constructor, and the level
 * must be started after that and before PrepareProgress, which overwrites the record the session
 * has loaded. LostRun goes further and leaves the car parked with a clock running. Much of the
 * outcome is read from process-wide objects such as GameManager, SaveData and Time rather than
 * from the fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/end_scene.h"
#include "gameplay/gameplay_world.h"
#include "platform/core/animator.h"
#include "platform/core/time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

namespace {

using game::GameManager;
using game::SaveData;
using platform::PlacementAds;

// A whole level on real physics: the car starts at the origin facing +Z, passes a checkpoint
// gate at z 12 (respawn marker a little past it) and can reach the level's finish at z 40,
// whose finale stages the dance. The level controller has its result dialogs, music, sounds
// and reward texts.
struct LevelRun : gameplay_test::GameplayWorld {
    static constexpr glm::vec3 kMarker{0.0f, 1.2f, 14.0f};
    platform::GameObject* checkpoint = nullptr;
    platform::GameObject* finish = nullptr;
    platform::GameObject* finale = nullptr;
    platform::Animator* dancer = nullptr;
    platform::GameObject* music = nullptr;
    platform::GameObject* levelComplete = nullptr;
    platform::Text* rewardText = nullptr;

    LevelRun() {
        scene.Make("SFXController");
        checkpoint = scene.Make("CheckPoint1");
        scene.Make("Respawn", checkpoint)->transform().SetPosition(kMarker);
        // Gate and marker are both children of the checkpoint, and the tests take the parent going
        // inactive as the sign that the car has passed the gate.
        Box("Gate", "CheckPoint", {0.0f, 1.0f, 12.0f}, {8.0f, 3.0f, 1.0f}, true, checkpoint);

        game::Level_Data& level = controller->Levels[0];
        finish = Box("Finish", "FinishPoint", {0.0f, 1.0f, 40.0f}, {8.0f, 3.0f, 1.0f}, true,
                     level.LevelObject);
        level.Objectives[0].FinishPoint = finish;
        level.RewardAmount = 100;

        finale = scene.Make("EndScene");
        // The finale is off from the beginning and is handed to the rules as endPoint below, so
        // the dance belongs to the finish and not to the start of the level.
        finale->SetActive(false);
        auto* end = finale->AddComponent<game::EndScene>();
        end->GP = director;
        end->rccCam = camera;
        platform::GameObject* spot = scene.Make("DanceSpot", finale);
        spot->transform().SetPosition({-20.0f, 0.8f, 60.0f});
        end->spawnPoint = &spot->transform();
        platform::GameObject* driver = scene.Make("Driver", finale);
        dancer = driver->AddComponent<platform::Animator>();
        end->driver = driver;
        rules->endPoint = finale;

        music = scene.Make("MusicLoop");
        controller->SFX_Elements.BGMusicLoops = {music};
        clips.push_back({"complete", 2.0f});
        // The controller keeps a pointer to this element, so clips must hold its elements in place
        // when the second clip is pushed.
        controller->SFX_Elements.LevelCompleteSFX = &clips.back();
        clips.push_back({"failed", 2.0f});
        controller->SFX_Elements.LevelFailedSFX = &clips.back();
        game::Game_Dialogues& ui = controller->Game_Elements;
        levelComplete = scene.Make("LevelComplete");
        ui.LevelComplete = levelComplete;
        ui.FinalComplete = scene.Make("FinalComplete");
        ui.Timer = scene.Make("Timer");
        ui.Timer_txt = ui.Timer->AddComponent<platform::Text>();
        rewardText = scene.Add<platform::Text>("RewardText");
        controller->rewardtxt = rewardText;
        // The waits in the tests follow from these two delays: 1.1 seconds for the win dialog is
        // 1.0 plus a tenth, and 0.6 for the revive dialog is 0.5 plus a tenth.
        controller->GameWinDelay = 1.0f;
        controller->GameLooseDelay = 0.5f;
    }

    // Once the session has loaded its record: a fresh career track with its reward list.
    void PrepareProgress() {
        SaveData& save = *SaveData::Instance();
        save.Coins = 500;
        // The list sits in an optional, so this assignment also gives it a value, which the later
        // at(0) relies on.
        save.LevelReward = std::vector<bool>(20, false);
    }

    // A missing file and one that does not parse both come back as a null value, so a caller sees
    // absent fields and not a separate error.
    platform::Json SavedFile() const {
        std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        return text ? platform::ParseJson(*text).value_or(platform::Json()) : platform::Json();
    }

    // Each event becomes one string, such as "level_1_fail=fail", in the order of the SDK's list,
    // so that back() can stand for the latest event.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const platform::AnalyticsEvent& e : platform::AnalyticsSdk::Current().events())
            names.push_back(e.name + "=" + e.value);
        return names;
    }
};

TEST(LevelFlow, DrivenThroughACheckpointIntoTheFinishTheLevelIsWonAndSaved) {
    LevelRun run;
    run.Start();
    run.PrepareProgress();
    EXPECT_TRUE(run.finish->activeSelf());
    EXPECT_FALSE(run.levelComplete->activeSelf());
    // The car is under the player's control only after the intro and five more seconds; the
    // quarter second is margin.
    run.Step(gameplay_test::GameplayWorld::kIntroSeconds + 5.0f + 0.25f);
    EXPECT_EQ(run.director->PlayerCar, run.car);
    EXPECT_TRUE(run.vehicle->canControl);

    run.Throttle(1.0f);
    ASSERT_TRUE(run.StepUntil([&] { return !run.checkpoint->activeSelf(); }, 10.0f));
    // The respawn point is the marker at z 14 and not the gate at z 12; the tolerance is far too
    // small to confuse the two.
    EXPECT_LT(glm::distance(run.rules->spawnPos, LevelRun::kMarker), 1e-4f);
    // The car is switched off at the finish and is on again once the dancer has its trigger, so
    // the off state has to be caught before waiting for the dance.
    ASSERT_TRUE(run.StepUntil([&] { return !run.car->activeSelf(); }, 10.0f));
    ASSERT_TRUE(run.StepUntil([&] { return !run.dancer->triggers().empty(); }, 2.0f));
    EXPECT_EQ(run.dancer->triggers().size(), 1u);
    EXPECT_TRUE(run.car->activeSelf());
    EXPECT_TRUE(run.music->activeSelf());

    // The dance ends with the objective done, which wins the level.
    ASSERT_TRUE(run.StepUntil([&] { return GameManager::Instance().Objectives == 0; }, 5.0f));
    SaveData& save = *SaveData::Instance();
    // The next level opens as soon as the objective is done, while the dialog is still held back
    // by GameWinDelay.
    EXPECT_EQ(save.Level, 2);
    EXPECT_FALSE(run.music->activeSelf());
    EXPECT_FALSE(run.finish->activeSelf());
    EXPECT_EQ(run.vehicle->maxEngineSoundVolume, 0.0f);
    EXPECT_FALSE(run.levelComplete->activeSelf());

    ASSERT_TRUE(run.StepUntil([&] { return run.levelComplete->activeSelf(); }, 1.1f));
    // The starting 500 is taken off, leaving what this win paid: RewardAmount of 100 plus
    // randTime, which the bounds keep within 0 to 59. With a randTime of 37, Coins is 637 and paid
    // is 137, while the reward text still shows 100.
    const int paid = save.Coins - 500;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 159);
    EXPECT_EQ(paid, 100 + run.controller->randTime);
    EXPECT_EQ(run.rewardText->text, "100");
    EXPECT_TRUE(save.LevelReward->at(0));
    const std::vector<std::string> events = run.Events();
    // Counted rather than searched for, so that a win reported twice fails as well.
    EXPECT_EQ(std::count(events.begin(), events.end(), "level_1_completed=completed"), 1);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);

    // The win is not over when its dialog appears. Time still runs then, and the freeze and the
    // saved file are checked only after this further second and a half.
    run.Step(1.5f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    const platform::Json file = run.SavedFile();
    EXPECT_EQ(file["Level"], 2);
    EXPECT_EQ(file["Coins"], save.Coins);
    EXPECT_EQ(file["LevelReward"][0], true);
    // The loaded record passes its own check.
    game::KVT_SaveLoad::LoadProgress();
    // The record is fetched again instead of using save, so the check does not depend on whether
    // loading replaces the object.
    EXPECT_EQ(SaveData::Instance()->Coins, 500 + paid);
}

TEST(LevelFlow, AClockRunningOutDuringTheFinaleDoesNotLoseAFinishedLevel) {
    LevelRun run;
    run.controller->Levels[0].isTimeBased = true;
    // Set before the level starts, and well above the 20 seconds allowed for the drive.
    run.controller->Levels[0].Seconds = 59;
    run.StartDriving();
    run.PrepareProgress();
    run.Throttle(1.0f);
    ASSERT_TRUE(run.StepUntil([&] { return !run.car->activeSelf(); }, 20.0f));
    // Arrived with two seconds to spare; the dance lasts longer than that.
    run.controller->LevelTime = 2.0f;
    ASSERT_TRUE(run.StepUntil([&] { return run.levelComplete->activeSelf(); }, 10.0f));
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
    EXPECT_FALSE(run.reviveDialog->activeSelf());
    // Exact equality holds only if the clock stopped at the finish; a single frame taken off
    // during the dance would fail it.
    EXPECT_EQ(run.controller->LevelTime, 2.0f);
    EXPECT_EQ(SaveData::Instance()->Level, 2);
}

// A timed level of 20 seconds that the car, parked after the checkpoint, lets run out.
struct LostRun : LevelRun {
    LostRun() {
        controller->Levels[0].isTimeBased = true;
        controller->Levels[0].Seconds = 20;
        StartDriving();
        PrepareProgress();
        Throttle(1.0f);
        // EXPECT is used because gtest's fatal assertions cannot appear in a constructor; after a
        // failure here the test body still runs.
        EXPECT_TRUE(StepUntil([&] { return !checkpoint->activeSelf(); }, 10.0f));
        Throttle(0.0f);
        // Without the brake the car could roll on towards the finish at z 40. The input stays set
        // until a test clears it.
        vehicle->brakeInput = 1.0f;
    }

    // Runs the clock out and waits for the revive dialog.
    void RunOutOfTime() {
        // The loss is recorded first and the dialog follows after GameLooseDelay, hence two waits;
        // the first allows the clock's full 20 seconds.
        EXPECT_TRUE(StepUntil([] { return GameManager::Instance().GameStatus == "Loose"; }, 20.0f));
        EXPECT_EQ(controller->time, "00:00");
        EXPECT_TRUE(StepUntil([&] { return reviveDialog->activeSelf(); }, 0.6f));
    }
};

TEST(LevelFlow, ClockRunsOutAndACompletedVideoLetsTheRunGoOnWithoutTheClock) {
    LostRun run;
    PlacementAds& ads = PlacementAds::Current();
    ads.config.viewerOutcome = platform::PlacementViewerOutcome::Completed;
    ads.config.showSeconds = 0.5f;  // back on the track before the loss's last step
    ads.Initialize("game", true, nullptr);
    run.RunOutOfTime();
    ASSERT_TRUE(ads.IsInitialized());
    EXPECT_FALSE(run.music->activeSelf());

    run.director->Yes();
    // The video takes 0.5 seconds, so one second is enough for it to complete, close the dialog,
    // return the car to the marker and clear the loss.
    ASSERT_TRUE(run.StepUntil([&] { return !run.reviveDialog->activeSelf(); }, 1.0f));
    EXPECT_LT(glm::distance(run.car->transform().position(), LevelRun::kMarker), 1e-4f);
    EXPECT_TRUE(run.music->activeSelf());
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());

    // Past the loss's last step: saved, and the revived run is not frozen.
    run.Step(1.5f);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    // The balance is still the starting 500: the loss is saved without a reward.
    EXPECT_EQ(run.SavedFile()["Coins"], 500);
    run.vehicle->brakeInput = 0.0f;
    run.Throttle(1.0f);
    run.Step(2.0f);
    EXPECT_GT(run.vehicle->speed(), 5.0f);
    // The clock stays where the loss left it and loses nothing more.
    EXPECT_EQ(run.controller->time, "00:00");
    EXPECT_EQ(run.controller->LevelTime, 0.0f);
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
    EXPECT_FALSE(run.failedDialog->activeSelf());
}

TEST(LevelFlow, WithoutTheAdSdkTheReviveDialogTurnsIntoTheFailedDialog) {
    LostRun run;
    run.RunOutOfTime();
    // Nothing in this test initializes the ads, so accepting the revive can only produce the
    // director's NA message.
    ASSERT_FALSE(PlacementAds::Current().IsInitialized());
    EXPECT_EQ(run.Events().back(), "level_1_started=started");

    run.director->Yes();
    EXPECT_EQ(run.reviveMessage->text, run.director->NA);
    // Stops one frame short of the 1.3 seconds the message stays up. The two single frames below
    // cross that mark with one to spare for rounding.
    run.Step(1.3f - gameplay_test::GameplayWorld::kFrame);
    EXPECT_FALSE(run.failedDialog->activeSelf());
    // The loss is not reported while the revive dialog is up; the fail event arrives together with
    // the failed dialog.
    EXPECT_EQ(run.Events().back(), "level_1_started=started");
    run.Frame();
    run.Frame();
    EXPECT_TRUE(run.failedDialog->activeSelf());
    EXPECT_FALSE(run.reviveDialog->activeSelf());
    EXPECT_EQ(run.Events().back(), "level_1_fail=fail");
    EXPECT_EQ(run.vehicle->minEngineSoundVolume, 0.0f);
    EXPECT_EQ(run.vehicle->maxEngineSoundVolume, 0.0f);
    run.Step(0.25f);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_FALSE(run.levelComplete->activeSelf());
}

}  // namespace
