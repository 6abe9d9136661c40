/*
 * Drives the consent and splash scenes one frame or step at a time and checks which scene is
 * active, what is shown and what reaches the disk. Launch and SplashRun register small scene
 * builders that keep pointers to the components they create, so a test can call those components
 * directly. A scene load takes effect on a later frame, so tests run a Frame or Step before they
 * look at the result. Ad settings and session flags are changed once the run's engine exists and
 * before the splash opens. Data that has to survive a restart travels in a DataFolder shared by
 * two launches.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "menus/conscent_scene.h"
#include "menus/kvt_splash_screen.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"
#include "support/data_folder.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using platform::GameObject;
using platform::PlacementAds;
using testing_support::DataFolder;
using testing_support::TestScene;

// Two engines given the same folder share their stored files, which is how a test restarts the
// game with its data kept.
platform::EngineConfig InFolder(const DataFolder& folder) {
    platform::EngineConfig config;
    config.persistentDataPath = folder.path();
    return config;
}

// A launch of the game as far as the front door: the consent scene first, a bare splash scene
// after it. Records the consent panel of the last consent scene built.
struct Launch {
    TestScene scene;
    // Null until the consent builder has run, which the constructor sees to. The object belongs to
    // the scene, so read it before the splash takes over.
    GameObject* panel = nullptr;
    game::ConscentScene* consent = nullptr;

    // The builder captures this and writes to the members, so a Launch has to stay where it was
    // constructed.
    explicit Launch(platform::EngineConfig config = {}) : scene(std::move(config)) {
        scene.engine().scenes().Register("Consent", [this] {
            GameObject* controller = GameObject::Create("Consent");
            consent = controller->AddComponent<game::ConscentScene>();
            panel = GameObject::Create("ConsentPanel");
            // Starts hidden, so a test that finds it active knows that the consent component
            // showed it.
            panel->SetActive(false);
            consent->Panel = panel;
        });
        scene.engine().scenes().Register("SplashScreen", [] { GameObject::Create("Splash"); });
        // Index 0 is the scene registered first, so the order of the two Register calls decides
        // where the launch begins.
        platform::SceneManager::LoadScene(0);
        scene.Frame();
    }
    std::string active() { return scene.engine().activeScene().name(); }
};

// Reads the file itself, not the preferences in memory, so it sees only what was really written. A
// missing file gives nullopt.
std::optional<platform::Json> PrefsFile(const DataFolder& folder) {
    const std::optional<std::string> text =
        platform::ReadFile(platform::PathJoin(folder.path(), "prefs.json"));
    return text ? platform::ParseJson(*text) : std::nullopt;
}

TEST(ConsentGate, AsksOnTheFirstLaunchAndPassesStraightOnAfterAcceptance) {
    DataFolder folder;
    {
        Launch first(InFolder(folder));
        first.scene.Step(2.0f);
        EXPECT_EQ(first.active(), "Consent");
        EXPECT_TRUE(first.panel->activeSelf());

        // Reading the policy is not consent: the link opens, but the scene and its panel stay.
        first.consent->PrivacyLink();
        first.scene.Step(0.5f);
        EXPECT_EQ(first.scene.engine().application().openedUrls,
                  std::vector<std::string>{game::GameConfig::Instance().links.privacyPolicy});
        EXPECT_EQ(first.active(), "Consent");
        EXPECT_TRUE(first.panel->activeSelf());

        first.consent->Accept();
        first.scene.Frame();
        EXPECT_EQ(first.active(), "SplashScreen");
    }
    // The acceptance is on disk under its key, so a fresh process finds it.
    ASSERT_TRUE(PrefsFile(folder).has_value());
    // The default of 0 makes a missing key fail here just as a wrong value would.
    EXPECT_EQ(PrefsFile(folder)->value("LinkTrue", 0), 1);
    {
        Launch second(InFolder(folder));
        // The constructor has already run a frame, so the consent scene has had its chance to show
        // the panel and must have left it hidden.
        EXPECT_FALSE(second.panel->activeSelf());
        second.scene.Frame();
        EXPECT_EQ(second.active(), "SplashScreen");
    }
}

TEST(ConsentGate, APrivacyLinkOfTheWrongFormIsNotOpened) {
    Launch launch;
    // Changed after the scene is built, so PrivacyLink has to read the setting when it is called;
    // a copy taken earlier would miss it.
    game::GameConfig::Instance().links.privacyPolicy = "file:///etc/passwd";
    launch.consent->PrivacyLink();
    EXPECT_TRUE(launch.scene.engine().application().openedUrls.empty());
    EXPECT_EQ(launch.scene.CountLogPrefix(platform::LogLevel::Warning,
                                          "Not opening the privacy policy link"),
              1);
    EXPECT_TRUE(launch.panel->activeSelf());
}

// The splash scene with a wait of 1.5 s before the menu, and a bare menu scene.
struct SplashRun {
    TestScene scene;
    game::KVT_SplashScreen* splash = nullptr;
    // Members are initialized in order of declaration, so this must stay below scene: Current() is
    // then asked while this run's engine exists.
    PlacementAds& placement = PlacementAds::Current();

    // Only registers the scenes. Loading waits for Open, so a test can first set up the SDK's
    // answer and the session flags.
    SplashRun() {
        scene.engine().scenes().Register("SplashScreen", [this] {
            splash = GameObject::Create("Splash")->AddComponent<game::KVT_SplashScreen>();
            splash->WaitTime = 1.5f;
            splash->_gameId = "5019283";
            splash->_testMode = true;
        });
        scene.engine().scenes().Register("MainMenu", [] { GameObject::Create("Menu"); });
    }
    void Open() {
        platform::SceneManager::LoadScene("SplashScreen");
        scene.Frame();
    }
    std::string active() { return scene.engine().activeScene().name(); }
};

TEST(Splash, OpensItsNextSceneAfterItsWaitWithoutWaitingForTheAdSdks) {
    SplashRun run;
    // The placement SDK answers long after the splash has gone.
    run.placement.config.initializeSeconds = 3.0f;
    // The state a paused game could leave behind. The splash must restore time and sound output
    // even with soundOff set.
    GameManager::Instance().soundOff = true;
    platform::AudioListener::SetPause(true);
    platform::Time::SetTimeScale(0.0f);
    run.Open();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_TRUE(platform::FileExists(game::KVT_SaveLoad::GetSavePath()));
    EXPECT_EQ(run.placement.gameId(), "5019283");
    EXPECT_TRUE(run.placement.testMode());

    // 1.4 s falls just short of the 1.5 s wait; the next 0.2 s makes 1.6 s and passes it.
    run.scene.Step(1.4f);
    EXPECT_EQ(run.active(), "SplashScreen");
    run.scene.Step(0.2f);
    EXPECT_EQ(run.active(), "MainMenu");
    EXPECT_FALSE(GameManager::Instance().initAds);

    // 1.4 + 0.2 + 2.0 is 3.6 s, past the SDK's 3.0 s, so the flag is set after the splash scene
    // has ended.
    run.scene.Step(2.0f);
    EXPECT_TRUE(GameManager::Instance().initAds);
    EXPECT_TRUE(run.placement.IsInitialized());
    platform::InterstitialAds::Current().WaitUntilIdle();
    EXPECT_TRUE(platform::InterstitialAds::Current().initialized());
}

TEST(Splash, ThePlacementSdkAnswerSetsTheSessionFlagEitherWay) {
    struct Case {
        bool succeeds;
        float answerSeconds;  // before or after the splash has ended
    };
    for (const Case c :
         {Case{true, 0.5f}, Case{true, 2.5f}, Case{false, 0.5f}, Case{false, 2.5f}}) {
        SCOPED_TRACE(std::to_string(c.succeeds) + " after " + std::to_string(c.answerSeconds));
        SplashRun run;
        run.placement.config.initializeSucceeds = c.succeeds;
        run.placement.config.initializeSeconds = c.answerSeconds;
        // Starts as the opposite of the expected result, so the check passes only if the answer
        // itself wrote the flag.
        GameManager::Instance().initAds = !c.succeeds;
        run.Open();
        // Covers both the 1.5 s splash and the later answer at 2.5 s.
        run.scene.Step(3.0f);
        EXPECT_EQ(run.active(), "MainMenu");
        EXPECT_EQ(GameManager::Instance().initAds, c.succeeds);
    }
}

TEST(Splash, ALaterVisitDoesNotLoadTheProgressAgain) {
    SplashRun run;
    run.Open();
    game::SaveData::Instance()->Coins = 77;  // not saved: a reload would lose it
    // Outlasts the 1.5 s wait, so the load below is a second visit to the splash.
    run.scene.Step(2.0f);
    platform::SceneManager::LoadScene("SplashScreen");
    run.scene.Frame();
    EXPECT_EQ(game::SaveData::Instance()->Coins, 77);
}

}  // namespace
