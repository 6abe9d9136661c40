/*
 * Checks the session state that outlives a scene, and how its events reach the level controller.
 * GameManager changes its own fields first-hand and passes checks and timer pauses on to the
 * controller on the object tagged GameController. FakeController takes that place and records the
 * calls, so the tests can compare both sides: the fields of the one GameManager and the list of
 * what was forwarded. Each TestScene starts with fresh session state, so a test must create one
 * before it uses GameManager::Instance().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "session/game_manager.h"
#include "session/kvt_demo.h"
#include "session/level_events.h"
#include "session/scene_names.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using platform::LogLevel;
using testing_support::TestScene;

// Stands in for the level controller: records what the session state asked of it.
class FakeController : public platform::Behaviour, public game::LevelEvents {
  public:
    void OnLevelCheck(int reasonIndex) override { checks.push_back(reasonIndex); }
    void SetTimerPaused(bool paused) override {
        // The list keeps the order and number of calls, while the flag holds only the latest
        // state.
        pauseCalls.push_back(paused);
        timerPaused = paused;
    }
    // Left empty because none of the checks here look at it.
    void HoldClockAtFinish() override {}
    std::vector<int> checks;
    std::vector<bool> pauseCalls;
    bool timerPaused = false;
};

// The tag is what makes this object the controller for GameManager; the name "Controller" plays no
// part. Without the tag the fake would record nothing.
FakeController* MakeController(TestScene& scene) {
    return scene.Make("Controller", nullptr, "GameController")->AddComponent<FakeController>();
}

TEST(Scenes, NameIsTheSceneToLoad) {
    // The text has to match the scene's registered name exactly, so renaming a scene means
    // changing both the name and this table.
    const std::pair<game::Scenes, const char*> cases[] = {
        {game::Scenes::SplashScreen, "SplashScreen"},
        {game::Scenes::MainMenu, "MainMenu"},
        {game::Scenes::LevelSelection, "LevelSelection"},
        {game::Scenes::PlayerSelection, "PlayerSelection"},
        {game::Scenes::GamePlay, "GamePlay"},
    };
    for (const auto& [scene, name] : cases)
        EXPECT_EQ(game::SceneName(scene), name);
}

TEST(GameManager, FirstUseHasTheInitialValuesAndIsOneInstancePerProcess) {
    TestScene scene;
    GameManager& gm = GameManager::Instance();
    EXPECT_FALSE(gm.Initialized);
    EXPECT_EQ(gm.CurrentLevel, 1);
    EXPECT_EQ(gm.CurrentPlayer, 1);
    // An empty status means that no result has been set, which is different from holding an empty
    // text.
    EXPECT_FALSE(gm.GameStatus.has_value());
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_FALSE(gm.SessionAd);
    EXPECT_FALSE(gm.SessionOver);
    EXPECT_EQ(gm.Chance, 0);
    EXPECT_FALSE(gm.soundOff);
    EXPECT_FALSE(gm.TimeTrialMode);
    EXPECT_FALSE(gm.MegamRampMode);
    EXPECT_FALSE(gm.SpecialMode);
    EXPECT_EQ(gm.skyIndex, 0);
    EXPECT_FALSE(gm.steerControl);
    EXPECT_FALSE(gm.tiltControl);
    EXPECT_TRUE(gm.buttonControl);
    EXPECT_EQ(gm.soundVal, 1.0f);
    EXPECT_FALSE(gm.initAds);

    gm.CurrentLevel = 37;
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 37);
    {
        // A second TestScene plays the next process: the level set to 37 above must be back at 1.
        // The instance is fetched again instead of using the older reference.
        TestScene nextProcess;
        EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
    }
}

TEST(GameManager, TaskCompleteCountsDownButNeverBelowZeroAndAlwaysChecks) {
    // Pairs of the count before and after. At 0 the count stays at 0, but the controller is still
    // asked to check, with reason 0.
    const std::pair<int, int> cases[] = {{2, 1}, {1, 0}, {0, 0}};
    for (const auto& [before, after] : cases) {
        TestScene scene;
        FakeController* controller = MakeController(scene);
        GameManager::Instance().Objectives = before;
        GameManager::Instance().TaskComplete();
        EXPECT_EQ(GameManager::Instance().Objectives, after) << "from " << before;
        EXPECT_EQ(controller->checks, std::vector<int>{0}) << "from " << before;
    }
}

TEST(GameManager, RepeatedLossKeepsTheFirstReasonAndWarnsOnce) {
    TestScene scene;
    FakeController* controller = MakeController(scene);
    GameManager& gm = GameManager::Instance();
    gm.GameLoose(3);
    // The status is already set by the first loss, so this one must stop at the warning. If it
    // went through, the list would be 3, 0 and the player would be shown the wrong reason.
    gm.GameLoose(0);
    EXPECT_EQ(gm.GameStatus, "Loose");
    EXPECT_EQ(controller->checks, std::vector<int>{3});
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, "Game loose being called multiple times !"), 1);

    // A revive or the next level clears the status; the next loss reaches the controller again.
    gm.GameStatus.reset();
    // With the status cleared this is a first loss again: reason 1 is added to the list and the
    // warning count stays at 1.
    gm.GameLoose(1);
    EXPECT_EQ(controller->checks, (std::vector<int>{3, 1}));
    EXPECT_EQ(scene.CountLog(LogLevel::Warning, "Game loose being called multiple times !"), 1);
}

TEST(GameManager, PauseThenResumeLeavesTheClockRunning) {
    TestScene scene;
    FakeController* controller = MakeController(scene);
    GameManager::Instance().PauseTimer();
    EXPECT_TRUE(controller->timerPaused);
    GameManager::Instance().ResumeTimer();
    EXPECT_FALSE(controller->timerPaused);
    // Shows that each request arrived once and in order, which the final flag alone could not
    // tell.
    EXPECT_EQ(controller->pauseCalls, (std::vector<bool>{true, false}));
}

TEST(GameManager, WithoutAControllerEventsOnlyChangeTheirOwnFields) {
    TestScene scene;
    GameManager& gm = GameManager::Instance();
    gm.Objectives = 2;
    gm.TaskComplete();
    gm.GameLoose(2);
    gm.PauseTimer();
    gm.ResumeTimer();
    EXPECT_EQ(gm.Objectives, 1);
    EXPECT_EQ(gm.GameStatus, "Loose");
    // Having no tagged object at all is a normal state, so nothing is logged. A tagged object that
    // lacks the controller component is a fault, as the next test shows.
    EXPECT_TRUE(scene.LogTexts(LogLevel::Error).empty());
    EXPECT_TRUE(scene.LogTexts(LogLevel::Warning).empty());
}

TEST(GameManager, TaggedObjectWithoutControllerIsReportedNotCalled) {
    TestScene scene;
    scene.Make("Controller", nullptr, "GameController");
    GameManager& gm = GameManager::Instance();
    gm.Objectives = 1;
    gm.TaskComplete();
    // The count still goes down from 1 to 0: the fault stops the call to the controller, not the
    // change to the session's own field.
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_EQ(
        scene.CountLogPrefix(LogLevel::Error, "Scene data fault: object tagged GameController"), 1);
}

TEST(KVTDemo, ForwardsEachEventToTheSessionState) {
    TestScene scene;
    FakeController* controller = MakeController(scene);
    auto* demo = scene.Add<game::KVTDemo>("Demo");
    GameManager::Instance().Objectives = 1;
    demo->PauseTimer();
    demo->ResumeTimer();
    demo->TaskComplete();
    demo->GameLoose(4);
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_EQ(GameManager::Instance().GameStatus, "Loose");
    // The 0 comes from the completed task and the 4 from the loss, so the demo object passes the
    // reason on unchanged.
    EXPECT_EQ(controller->checks, (std::vector<int>{0, 4}));
    EXPECT_EQ(controller->pauseCalls, (std::vector<bool>{true, false}));
}

}  // namespace
