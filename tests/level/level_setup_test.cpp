/*
 * Checks what the level controller does between the end of the scene build and its first frame,
 * and how it then hands out objectives. Each test fills the catalogue and the session first,
 * because creation and start-up read both, then calls Start() and looks at the widgets, the engine
 * settings, the analytics events and the log. The session's CurrentLevel is a one-based global
 * number that picks entry CurrentLevel - 1. Faulty level data is expected to be logged while the
 * scene keeps running.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "level/kvt_game_controller.h"
#include "level_world.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/sdk/placement_ads.h"
#include "session/game_manager.h"
#include "session/save_data.h"

namespace {

using game::GameManager;
using level_test::LevelWorld;
using platform::LogLevel;

TEST(LevelStartUp, ResetsTheRunAndPreparesSoundAndEngine) {
    LevelWorld world;
    world.AddLevel();
    GameManager& session = GameManager::Instance();
    // These are leftovers of an earlier run. The lost status, the Chance count and the stopped
    // time scale must be gone after Start(), while the two sound settings must be carried over to
    // the listener: soundOff as its pause and soundVal as its music volume.
    session.GameStatus = "Loose";
    session.Chance = 4;
    session.soundOff = true;
    session.soundVal = 0.4f;
    platform::Time::SetTimeScale(0.0f);
    auto* music = world.scene.Add<platform::AudioSource>("Music");
    world.controller->GamePlayBG = music;
    world.Start();

    EXPECT_FALSE(session.GameStatus.has_value());
    EXPECT_EQ(session.Chance, 0);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_TRUE(platform::AudioListener::pause());
    EXPECT_FLOAT_EQ(platform::AudioListener::musicVolume(), 0.4f);
    EXPECT_EQ(platform::Application::targetFrameRate(), 300);
    EXPECT_EQ(platform::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::NeverSleep);
    // Starting straight in the gameplay scene still loads the progress once.
    EXPECT_TRUE(session.Initialized);
    EXPECT_NE(game::SaveData::Instance(), nullptr);
}

TEST(LevelStartUp, AsksForAnInterstitialAndAPlacementAdAtCreation) {
    LevelWorld world;
    world.AddLevel();
    // Has to be set before EndBuild(), because the ad requests go out at creation. No frame is run
    // here, so a request moved to the first frame would fail the checks below.
    GameManager::Instance().initAds = true;
    EXPECT_EQ(platform::InterstitialAds::Current().loadRequests(), 0);
    world.scene.engine().EndBuild();  // creation, before the first frame
    EXPECT_EQ(platform::InterstitialAds::Current().loadRequests(), 1);
    EXPECT_EQ(platform::PlacementAds::Current().pendingCallbacks(), 1);
}

TEST(LevelStartUp, HidesTheDialogsButLeavesReviveReasonAndTimerAsAuthored) {
    LevelWorld world;
    // The level is timed because an untimed one hides its Timer object, which would break the last
    // check.
    world.AddLevel().isTimeBased = true;
    world.Start();
    const game::Game_Dialogues& ui = world.controller->Game_Elements;
    for (platform::GameObject* hidden :
         {ui.LevelComplete, ui.FinalComplete, ui.LevelFailed, ui.GameExit, ui.LoadingScreen,
          ui.PauseMenu, ui.HelpScreen}) {
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    }
    // Start-up does not touch these, so a scene that needs the revive dialog or the reason panel
    // hidden at first has to author them inactive.
    EXPECT_TRUE(ui.ReviveLevel->activeSelf());
    EXPECT_TRUE(ui.ReasonObject->activeSelf());
    EXPECT_TRUE(ui.Timer->activeSelf());
}

TEST(LevelStartUp, MakesTheEffectsSourceUnderTheSfxController) {
    LevelWorld world;
    world.AddLevel();
    // The holder is turned, and LevelWorld places it away from the origin, so a source that is
    // merely created without taking over the holder's position and rotation fails the checks.
    world.sfx->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    world.Start();
    platform::GameObject* fx = world.controller->FX_AudioSource;
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name(), "FX_AudioSource");
    EXPECT_EQ(world.controller->AudioSource_Parent, world.sfx);
    EXPECT_EQ(fx->transform().parent(), &world.sfx->transform());
    EXPECT_LT(glm::distance(fx->transform().position(), world.sfx->transform().position()), 1e-4f);
    EXPECT_NEAR(fx->transform().eulerAngles().y, 90.0f, 1e-3f);
    ASSERT_NE(fx->GetComponent<platform::AudioSource>(), nullptr);
    EXPECT_EQ(fx->GetComponent<platform::AudioSource>()->priority, 128);
}

TEST(LevelCatalogue, KeepsOnlyTheCurrentLevelsObject) {
    LevelWorld world;
    for (int i = 0; i < 40; ++i)
        world.AddLevel();
    GameManager::Instance().MegamRampMode = true;
    // Global level 23 is entry 22 even with the mega ramp flag set: the mode does not shift the
    // index into the catalogue.
    GameManager::Instance().CurrentLevel = 23;
    world.Start();
    world.scene.Frame();  // end-of-frame destroys have run
    EXPECT_EQ(world.controller->currentLevel, 23);
    for (int i = 0; i < 40; ++i) {
        // An entry keeps its pointer after the object is destroyed, so the destroyed mark can
        // still be read through it.
        platform::GameObject* object = world.controller->Levels[i].LevelObject;
        EXPECT_EQ(object->destroyed(), i != 22) << "entry " << i;
    }
    EXPECT_TRUE(world.controller->Levels[22].LevelObject->activeInHierarchy());
    EXPECT_EQ(platform::GameObject::Find("Level1"), nullptr);
}

TEST(LevelStartUp, ReportsTheStartToAnalyticsByMode) {
    struct Case {
        bool time, mega, special;
        int level;
        const char* name;
    };
    // The reported number is the one within the track: mega 23 - 20 = 3 and special 38 - 35 = 3.
    // Career, time and free driving report the global number unchanged.
    const Case cases[] = {
        {false, false, false, 7, "level_7_started"},
        {false, false, false, 96, "level_96_started"},
        {true, false, false, 5, "time_level_5_started"},
        {false, true, false, 23, "mega_level_3_started"},
        {false, false, true, 38, "special_level_3_started"},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        // The catalogue must reach up to CurrentLevel, or start-up would log a range fault instead
        // of playing the level.
        for (int i = 0; i < c.level; ++i)
            world.AddLevel();
        GameManager& session = GameManager::Instance();
        session.TimeTrialMode = c.time;
        session.MegamRampMode = c.mega;
        session.SpecialMode = c.special;
        session.CurrentLevel = c.level;
        world.Start();
        const auto events = platform::AnalyticsSdk::Current().events();
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].parameterName, c.name);
        EXPECT_EQ(events[0].value, "started");
    }
}

TEST(LevelCatalogue, ArmsTheObjectivesOneByOne) {
    LevelWorld world;
    world.AddLevel(3);
    world.Start();
    game::KVT_GameController& c = *world.controller;
    const auto& objectives = c.Levels[0].Objectives;
    // One character per objective in catalogue order, '1' for a visible finish point, so a single
    // comparison proves both which point is armed and that the others are hidden.
    auto shown = [&] {
        std::string s;
        for (const auto& o : objectives)
            s += o.FinishPoint->activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(GameManager::Instance().Objectives, 3);
    EXPECT_EQ(shown(), "100");
    EXPECT_EQ(world.instruction->text, "Objective 1");

    // Start() has already armed the first objective and counted it. Each call hides the current
    // finish point, shows the next and raises FinishCount, so two calls bring it to 3 and the
    // third leaves it there.
    c.ActivateFinishPoint();
    EXPECT_EQ(shown(), "010");
    EXPECT_EQ(world.instruction->text, "Objective 2");
    c.ActivateFinishPoint();
    EXPECT_EQ(shown(), "001");
    EXPECT_EQ(world.instruction->text, "Objective 3");
    // After the last one only the hiding happens.
    c.ActivateFinishPoint();
    EXPECT_EQ(shown(), "000");
    EXPECT_EQ(world.instruction->text, "Objective 3");
    EXPECT_EQ(c.FinishCount, 3);
}

TEST(LevelCatalogue, LevelWithoutObjectivesOrRewardBandsIsReportedAndPlays) {
    LevelWorld world;
    // Rewards are switched on without a single band, which makes start-up log the second error
    // besides the one for the missing objectives.
    world.AddLevel(0).GiveReward = true;
    world.Start();
    EXPECT_TRUE(
        world.scene.HasLog(LogLevel::Error, "No Objectives have been defined in the inspector !"));
    EXPECT_TRUE(
        world.scene.HasLog(LogLevel::Error, "No Rewards have been defined in the inspector !"));
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(world.controller->FinishCount, 0);
}

TEST(LevelCatalogue, EmptyInstructionIsReportedWithLevelAndObjectiveNumbers) {
    LevelWorld world;
    for (int i = 0; i < 3; ++i)
        world.AddLevel();
    // The reference comes from the last AddLevel, so no later push_back can disturb the entry
    // while it is being edited.
    game::Level_Data& fourth = world.AddLevel(2);
    fourth.Objectives[1].Instruction.clear();
    fourth.Objectives[1].FinishPoint = nullptr;  // unset finish points are skipped
    GameManager::Instance().CurrentLevel = 4;
    world.Start();
    EXPECT_EQ(world.scene.CountLog(LogLevel::Warning,
                                   "Please write insctruction for Level->4 Objective->2 in the "
                                   "inspector !"),
              1);
    // The step hides the first finish point and finds none to show for the second objective. The
    // blank instruction is still written and the count still rises to 2.
    world.controller->ActivateFinishPoint();
    EXPECT_EQ(world.instruction->text, "");
    EXPECT_FALSE(world.controller->Levels[3].Objectives[0].FinishPoint->activeSelf());
    EXPECT_EQ(world.controller->FinishCount, 2);
}

TEST(LevelCatalogue, PutsItemsAtTheirSpawnPoints) {
    LevelWorld world;
    game::Level_Data& level = world.AddLevel();
    platform::GameObject* point = world.scene.Make("Spawn");
    point->transform().SetPosition({5.0f, 2.0f, 9.0f});
    point->transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
    platform::GameObject* a = world.scene.Make("A");
    platform::GameObject* b = world.scene.Make("B");
    // Both items share one spawn point, so each must take the full position and rotation on its
    // own.
    level.Items = {{a, &point->transform()}, {b, &point->transform()}};
    world.Start();
    for (platform::GameObject* item : {a, b}) {
        EXPECT_LT(glm::distance(item->transform().position(), glm::vec3(5.0f, 2.0f, 9.0f)), 1e-4f);
        EXPECT_NEAR(item->transform().eulerAngles().y, 45.0f, 1e-3f);
    }
}

TEST(LevelCatalogue, LevelOutsideTheCatalogueIsReportedAndTheSceneGoesOn) {
    // With two entries these numbers give the indexes -1, 2 and 95: one below the range, one just
    // past its end and one far outside.
    for (int level : {0, 3, 96}) {
        LevelWorld world;
        world.AddLevel();
        world.AddLevel();
        GameManager::Instance().CurrentLevel = level;
        world.Start();
        world.Step(2.0f);
        // Only a lower limit is checked, so the same fault may be logged more than once.
        EXPECT_GE(world.scene.CountLog(LogLevel::Error, "Scene data fault: Levels[" +
                                                            std::to_string(level - 1) +
                                                            "] out of range (size 2)"),
                  1)
            << level;
        EXPECT_FALSE(world.controller->isTimerEnabled);
    }
}

}  // namespace
