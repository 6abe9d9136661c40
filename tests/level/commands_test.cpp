/*
 * Runs the level controller's player commands (next level, main menu, retry, pause, tween,
 * promotion links) against a small engine world and checks what they leave behind. A test fills
 * the controller's levels and settings, starts the world, calls a command, then reads the outcome
 * from the controller, the active scene, the log and shared state such as GameManager, Time and
 * AudioListener. The loading screen and the sound change within the call itself, while a scene
 * change is checked after a further frame. The last tests follow promotion identifiers from the
 * config file to the opened link.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "level/kvt_game_controller.h"
#include "level_world.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/tween.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using level_test::LevelWorld;
using platform::LogLevel;

// The scenes a command can lead to; each leaves a marker object behind.
void RegisterScenes(LevelWorld& world) {
    for (const char* name : {"MainMenu", "LevelSelection", "GamePlay"}) {
        // `name` is captured by value because the builder runs at load time, long after this loop
        // variable is gone.
        world.scene.engine().scenes().Register(
            name, [name] { platform::GameObject::Create(std::string(name) + "-built"); });
    }
}

TEST(LevelCommands, NextLevelByWhereTheLevelStands) {
    struct Case {
        int level;
        int shipped;        // catalogue entries with a level in them
        int nextLevel;      // GameManager.CurrentLevel afterwards
        const char* scene;  // nullptr: nothing is loaded
    };
    // The first row alone moves the level number: entry 8 has objectives, so 7 becomes 8 and
    // GamePlay loads. Levels 20 and 35 go to the selection although entries 21 and 36 are filled,
    // so a filled next entry is not enough to go on. Level 10 finds the entry without objectives
    // in place 11 and keeps its number.
    const Case cases[] = {
        {7, 8, 8, "GamePlay"},
        {20, 21, 20, "LevelSelection"},  // the last career or time level
        {35, 36, 35, "LevelSelection"},  // the last mega ramp level
        {40, 40, 40, nullptr},           // the final level
        // The last shipped level of a track whose numbers go on: no level to go on to.
        {10, 10, 10, "LevelSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A new world for each row, so levels and loaded scenes do not pile up from one row to the
        // next.
        LevelWorld world;
        for (int i = 0; i < c.shipped; ++i)
            world.AddLevel();
        // An entry for a number the game does not ship: no objectives.
        world.controller->Levels.emplace_back();
        GameManager::Instance().CurrentLevel = c.level;
        // Held at 40 in every row, so the row for level 40 is the one that meets the final level.
        world.controller->PlayableLevels = 40;
        world.controller->PreviousScene = game::Scenes::LevelSelection;
        world.controller->NextScene = game::Scenes::GamePlay;
        RegisterScenes(world);
        world.Start();
        // Paused beforehand so that the outcome is visible: a command that loads a scene lifts the
        // pause, and the final level leaves it in place.
        platform::AudioListener::SetPause(true);
        world.controller->NextLevel();
        EXPECT_EQ(GameManager::Instance().CurrentLevel, c.nextLevel);
        EXPECT_EQ(world.controller->Game_Elements.LoadingScreen->activeSelf(), c.scene != nullptr);
        EXPECT_EQ(platform::AudioListener::pause(), c.scene == nullptr);
        // The load takes effect during a frame; until then the old scene is still the active one.
        world.Frame();
        EXPECT_EQ(platform::SceneManager::GetActiveScene().name, c.scene ? c.scene : "Untitled");
        EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    }
}

TEST(LevelCommands, MainMenuLoadsThePreviousSceneAndKeepsTheRun) {
    LevelWorld world;
    world.AddLevel();
    world.controller->PreviousScene = game::Scenes::MainMenu;
    RegisterScenes(world);
    world.Start();
    platform::AudioListener::SetPause(true);
    // Stopped on purpose: the last check shows that this command lifts the audio pause but leaves
    // the time scale alone, so the 0 outlives the scene load.
    platform::Time::SetTimeScale(0.0f);
    world.controller->MainMenu();
    EXPECT_TRUE(world.controller->Game_Elements.LoadingScreen->activeSelf());
    EXPECT_FALSE(platform::AudioListener::pause());
    world.Frame();
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
}

// A gameplay scene with a one-minute timed level, as a scene that can be reloaded.
void BuildTimedLevel() {
    platform::GameObject::Create("SFXController");
    platform::GameObject* holder = platform::GameObject::Create("GameController");
    holder->SetTag("GameController");
    auto* controller = holder->AddComponent<game::KVT_GameController>();
    controller->Game_Elements.LoadingScreen = platform::GameObject::Create("LoadingScreen");
    controller->Game_Elements.ReviveLevel = platform::GameObject::Create("ReviveLevel");
    controller->Game_Elements.ReviveLevel->SetActive(false);
    game::Level_Data level;
    // One objective makes this entry count as a level; an entry without objectives stands for a
    // number that is not shipped.
    level.Objectives.push_back({nullptr, "Go"});
    level.isTimeBased = true;
    level.Minutes = 1;
    controller->Levels.push_back(level);
    controller->GameLooseDelay = 0.5f;
}

// Looks the controller up by tag in the scene that is active now, giving null when there is no
// holder. A scene load destroys the old objects, so look it up again after a reload instead of
// keeping the earlier pointer.
game::KVT_GameController* SceneController() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    return holder ? holder->GetComponent<game::KVT_GameController>() : nullptr;
}

TEST(LevelCommands, RetryReloadsTheLevelWithAFreshRun) {
    // A bare scene in place of LevelWorld, since here the registered builder makes the controller,
    // and must be able to make it a second time.
    struct {
        testing_support::TestScene scene;
        void Frame() { scene.Frame(LevelWorld::kFrame); }
        void Step(float seconds) { scene.Step(seconds, LevelWorld::kFrame); }
    } world;
    world.scene.engine().scenes().Register("GamePlay", BuildTimedLevel);
    platform::SceneManager::LoadScene("GamePlay");
    world.Frame();
    world.Frame();
    game::KVT_GameController* first = SceneController();
    ASSERT_NE(first, nullptr);
    // Uses up ten seconds of the first clock, so a clock carried over the retry would read 00:49
    // or less and not 00:59.
    world.Step(10.0f);
    GameManager::Instance().GameLoose(0);
    // Stale session state: GameManager outlives the scene, so the retry has to clear this count
    // and the lost status.
    GameManager::Instance().Chance = 3;
    // Longer than the 0.5 s GameLooseDelay, so the revive dialog is open and game time stopped
    // before the retry.
    world.Step(2.5f);
    ASSERT_EQ(platform::Time::timeScale(), 0.0f);
    ASSERT_TRUE(first->Game_Elements.ReviveLevel->activeSelf());

    first->RetryLevel();
    // Checked before the next frame, because the load then takes `first` and its loading screen
    // away.
    EXPECT_TRUE(first->Game_Elements.LoadingScreen->activeSelf());
    world.Frame();
    world.Frame();
    game::KVT_GameController* again = SceneController();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(platform::SceneManager::GetActiveScene().name, "GamePlay");
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
    EXPECT_EQ(GameManager::Instance().Chance, 0);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(again->Game_Elements.ReviveLevel->activeSelf());
    // The clock starts at 60 s and drops the fraction: a frame or so in it reads 00:59, and one
    // second later 00:58.
    EXPECT_EQ(again->time, "00:59");
    world.Step(1.0f);
    EXPECT_EQ(again->time, "00:58");
}

TEST(LevelCommands, PauseHoldsTheWinDialogsBackUntilResumed) {
    LevelWorld world;
    world.AddLevel();
    world.controller->GameWinDelay = 1.0f;
    world.controller->SequenceID = 3;  // placement ad first, so the request can be seen
    world.Start();
    platform::PlacementAds& placement = platform::PlacementAds::Current();
    placement.config.viewerOutcome = std::nullopt;  // the ad stays up until closed
    placement.Initialize("test-game", true, nullptr);
    GameManager::Instance().initAds = true;
    // Gives the ad SDK time to initialise. The win delay is not running yet, as the task is
    // completed afterwards.
    world.Step(0.5f);

    GameManager::Instance().TaskComplete();
    // Half of the one-second win delay passes before the pause; the other half must still be owed
    // after the resume.
    world.Step(0.5f);
    world.controller->PauseGame();
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    EXPECT_TRUE(platform::AudioListener::pause());
    EXPECT_EQ(placement.shownPlacements(), std::vector<std::string>{"video"});
    // Five seconds are far more than the delay still owed, so a wait counted in real time would
    // open the dialog here.
    world.Step(5.0f);
    EXPECT_FALSE(world.controller->Game_Elements.LevelComplete->activeSelf());
    placement.FinishShowing(platform::PlacementViewerOutcome::Completed);

    // Compared with a count taken just before, so requests made earlier do not matter: resuming
    // adds exactly one.
    const int loadsBefore = platform::InterstitialAds::Current().loadRequests();
    world.controller->ResumeGame();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_EQ(platform::InterstitialAds::Current().loadRequests(), loadsBefore + 1);
    // Stops one frame short of the remaining half second; the single frame after it completes the
    // delay and opens the dialog.
    world.Step(0.5f - LevelWorld::kFrame);
    EXPECT_FALSE(world.controller->Game_Elements.LevelComplete->activeSelf());
    world.Frame();
    EXPECT_TRUE(world.controller->Game_Elements.LevelComplete->activeSelf());
}

TEST(LevelCommands, PlayTweenShowsAndRestartsBothPops) {
    LevelWorld world;
    world.AddLevel();
    world.controller->tweenObj = world.scene.Make("Pop");
    world.controller->tweenObj->SetActive(false);
    world.controller->tweenObjStar = world.scene.Make("Star");
    auto* pop = world.controller->tweenObj->AddComponent<platform::Tween>();
    auto* star = world.controller->tweenObjStar->AddComponent<platform::Tween>();
    world.Start();
    world.controller->PlayTween();
    EXPECT_TRUE(world.controller->tweenObj->activeSelf());
    // The count runs from the component's creation, so 1 also shows that starting the level did
    // not play the tween.
    EXPECT_EQ(pop->restarts(), 1);
    EXPECT_EQ(star->restarts(), 1);
}

TEST(LevelPromotion, TheShippedIdentifiersOpenTheirStorePages) {
    LevelWorld world;
    world.AddLevel();
    world.Start();
    game::KVT_GameController& c = *world.controller;
    c.PromoPilvo();
    c.PromoMarnek();
    c.PromoSollet();
    c.PromoTrebin();
    const std::vector<std::string>& opened = world.scene.engine().application().openedUrls;
    ASSERT_EQ(opened.size(), 4u);
    // Expected links are put together from the same config the controller uses, so changing an
    // identifier does not break the test; the loop below pins the prefix itself.
    const game::PromotionConfig& promo = game::GameConfig::Instance().promotion;
    EXPECT_EQ(opened[0], promo.storeLinkPrefix + promo.pilvo);
    EXPECT_EQ(opened[1], promo.storeLinkPrefix + promo.marnek);
    EXPECT_EQ(opened[2], promo.storeLinkPrefix + promo.sollet);
    EXPECT_EQ(opened[3], promo.storeLinkPrefix + promo.trebin);
    for (const std::string& link : opened)
        EXPECT_TRUE(link.starts_with("market://details?id=")) << link;
    EXPECT_TRUE(world.scene.LogTexts(LogLevel::Warning).empty());
}

TEST(LevelPromotion, OnlyAPackageNameBecomesALink) {
    struct Case {
        const char* id;
        bool opens;
    };
    // Accepted names have at least two parts joined by dots. Refused are empty parts
    // ("com..game"), a part starting with a digit ("com.2game") and characters such as "&", "/", a
    // space or a line break. Appended to the prefix, "com.game&referrer=x" would add a second
    // parameter to the link.
    const Case cases[] = {
        {"com.maker.game_2", true},
        {"a.b", true},
        {"", false},
        {"nodots", false},
        {"com..game", false},
        {"com.game.", false},
        {"com.2game", false},
        {"com.game&referrer=x", false},
        {"com.game;reboot", false},
        {"com.game/../other", false},
        {"com.game id", false},
        {"com.game\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        LevelWorld world;
        world.AddLevel();
        world.Start();
        // Set after Start, so the identifier has to be read when the command is called.
        game::GameConfig::Instance().promotion.sollet = c.id;
        world.controller->PromoSollet();
        const auto& opened = world.scene.engine().application().openedUrls;
        // A refusal is not silent: it opens nothing and logs one warning, while an accepted name
        // opens one link and logs none.
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(world.scene.CountLogPrefix(LogLevel::Warning, "Promotion link not opened: "),
                  c.opens ? 0 : 1);
    }
}

TEST(LevelPromotion, ConfigFileWithoutThePromotionSectionOpensNothing) {
    LevelWorld world;
    const std::string path = platform::PathJoin(world.scene.dataPath(), "config.json");
    ASSERT_TRUE(platform::WriteFileAtomic(
        path,
        R"({"ads": {"interstitialAdUnitId": "u", "placementGameId": "1", "testMode": true}})"));
    // A local config, so loading these files leaves the shared instance as it is.
    game::GameConfig config;
    config.LoadFile(path);
    // A missing section is a warning and leaves the identifiers empty; a value of the wrong type,
    // as in the second file, is an error.
    EXPECT_TRUE(world.scene.LogTexts(LogLevel::Error).empty());
    EXPECT_EQ(world.scene.CountLogPrefix(LogLevel::Warning,
                                         "Config file " + path + ": promotion is missing"),
              1);
    EXPECT_TRUE(config.promotion.pilvo.empty());

    ASSERT_TRUE(platform::WriteFileAtomic(
        path, R"({"ads": {"interstitialAdUnitId": "u", "placementGameId": "1", "testMode": true},
                  "promotion": {"storeLinkPrefix": "market://details?id=", "pilvo": 3,
                                "marnek": "a.b", "sollet": "c.d", "trebin": "e.f"}})"));
    // The error list is compared whole, so it should hold messages from the second file alone.
    world.scene.ClearLog();
    game::GameConfig faulty;
    faulty.LoadFile(path);
    EXPECT_EQ(
        world.scene.LogTexts(LogLevel::Error),
        std::vector<std::string>{"Config file " + path + ": promotion.pilvo is not a string"});
    EXPECT_TRUE(faulty.promotion.pilvo.empty());
    // The faulty `pilvo` costs only itself: a key read from the same section still gets its value.
    EXPECT_EQ(faulty.promotion.trebin, "e.f");
}

}  // namespace
