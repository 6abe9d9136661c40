/*
 * Runs the main menu against a simulated engine, with real scene loads, save files and ads that
 * end as each test asks. The Menu fixture registers the scenes, and Visit loads one and runs a
 * frame, after which a test calls the menu's commands and reads widgets, session, save record and
 * file. Session state such as SaveData and GameManager is global, so what a test sets before a
 * visit is what the menu's start-up finds. The last test needs no menu: it checks the sound switch
 * display on its own.
 */
#include "menus/kvt_main_menu.h"
#include "menus/sound_switch_look.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gameplay/game_play_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/player_options.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using game::KVT_MainMenu;
using game::SaveData;
using platform::GameObject;
using platform::PlacementAds;
using testing_support::TestScene;

// The clip and the name pictures are used by address, and the music object lives on from scene to
// scene, so both are constants that outlast every test. The vector is never resized, which keeps
// the addresses of its elements valid.
const platform::AudioClip kMenuMusic{"menu", 30.0f};
const std::vector<platform::Sprite> kCarNames = {
    {"car0", {100, 20}}, {"car1", {100, 20}}, {"car2", {100, 20}}};

// Builds the menu the way the scene data does: a persistent "MainMenu-SFX" music object, reused
// when an earlier visit left one behind, three car models with their name pictures, and the
// menu's panels and widgets.
void BuildMenu(KVT_MainMenu** out) {
    // Looking for the object first is what keeps a second visit from adding a second music object,
    // since the first one survives scene loads.
    GameObject* music = GameObject::Find("MainMenu-SFX");
    if (!music) {
        music = GameObject::Create("MainMenu-SFX");
        auto* source = music->AddComponent<platform::AudioSource>();
        source->clip = &kMenuMusic;
        source->loop = true;
        GameObject::DontDestroyOnLoad(music);
    }
    auto* menu = GameObject::Create("MainMenu")->AddComponent<KVT_MainMenu>();
    menu->sound = music;
    menu->NextScene = game::Scenes::PlayerSelection;
    menu->NA = GameObject::Create("NA");
    menu->NA->SetActive(false);
    menu->videoScreen = GameObject::Create("VideoScreen");
    menu->videoScreen->SetActive(false);
    menu->videoNotice = GameObject::Create("VideoNotice");
    menu->videoNotice->SetActive(false);
    menu->videoResult = GameObject::Create("VideoResult")->AddComponent<platform::Text>();
    // As a child of the notice panel, the result text appears and disappears with it.
    menu->videoResult->transform().SetParent(&menu->videoNotice->transform(), false);
    menu->HelpScreen = GameObject::Create("Help");
    menu->ExitDialogue = GameObject::Create("Exit");
    menu->coins = GameObject::Create("Coins")->AddComponent<platform::Text>();
    menu->volumeSlider = GameObject::Create("Volume")->AddComponent<platform::Slider>();
    // The starting value is set silently and before the listener is attached, so building the
    // scene does not count as the player moving the slider.
    menu->volumeSlider->SetValueWithoutNotify(1.0f);
    menu->volumeSlider->AddListener([menu](float) { menu->Volume(); });
    menu->players = GameObject::Create("Players");
    // A car and its name picture share an index in the two lists. All cars start hidden, so the
    // one seen active after a visit was switched on by the menu's start-up.
    for (const platform::Sprite& name : kCarNames) {
        GameObject* car = GameObject::Create(name.name);
        car->transform().SetParent(&menu->players->transform(), false);
        car->SetActive(false);
        menu->Cars.push_back(car);
        menu->CarNames.push_back(&name);
    }
    menu->nameImg = GameObject::Create("Name")->AddComponent<platform::Image>();
    for (const char* name : {"Logo", "PlayButton"}) {
        GameObject* tweened = GameObject::Create(name);
        tweened->AddComponent<platform::Tween>();
        menu->tweenObj.push_back(tweened);
    }
    *out = menu;
}

// The registered scene builder captures this object's address, so a Menu must stay where it was
// made and not be copied or moved.
struct Menu {
    TestScene scene;
    // Set anew by each build of the MainMenu scene. After a visit to another scene it points at a
    // menu that is gone, so it must not be used until the next visit to MainMenu.
    KVT_MainMenu* menu = nullptr;

    // Only registers the scenes and loads none, which leaves a test free to prepare the session,
    // the save file or the ads before its first visit.
    explicit Menu(platform::EngineConfig config = {}) : scene(std::move(config)) {
        scene.engine().scenes().Register("MainMenu", [this] { BuildMenu(&menu); });
        scene.engine().scenes().Register("PlayerSelection", [] { GameObject::Create("Cars"); });
        // The gameplay scene's director removes the menu music when it is created.
        scene.engine().scenes().Register("GamePlay", [] {
            GameObject::Create("GameController")->AddComponent<game::GamePlayManager>();
        });
    }
    // The frame carries the requested load through and runs the new scene's start-up, so the
    // results can be read as soon as this returns.
    void Visit(const char* sceneName = "MainMenu") {
        platform::SceneManager::LoadScene(sceneName);
        scene.Frame();
    }
    // Null when no music object exists, as after a visit to the gameplay scene.
    platform::AudioSource* music() {
        GameObject* object = GameObject::Find("MainMenu-SFX");
        return object ? object->GetComponent<platform::AudioSource>() : nullptr;
    }
    // Reads the file afresh at each call, so it shows what was really written rather than the live
    // record. Empty when there is no file.
    std::optional<platform::Json> SavedFile() {
        std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        return text ? platform::ParseJson(*text) : std::nullopt;
    }
    // Gives each event as name:parameter=value, in the order the SDK lists them.
    std::vector<std::string> Events() {
        std::vector<std::string> names;
        for (const platform::AnalyticsEvent& e : platform::AnalyticsSdk::Current().events())
            names.push_back(e.name + ":" + e.parameterName + "=" + e.value);
        return names;
    }
};

TEST(MainMenu, StartUpShowsTheBalanceAndTheChosenCarAndAppliesTheSoundSetting) {
    Menu run;
    // Run by hand so that a live record exists to be changed before the visit. The menu must then
    // take the session as it is: loading again would lose the coins and the car set here.
    game::RunSessionBootstrap();
    SaveData::Instance()->Coins = 1234567;
    SaveData::Instance()->currentCar = 2;
    GameManager::Instance().soundOff = true;
    run.Visit();
    EXPECT_EQ(run.menu->coins->text, "1234567");
    EXPECT_TRUE(run.menu->Cars[2]->activeSelf());
    EXPECT_FALSE(run.menu->Cars[0]->activeSelf());
    EXPECT_EQ(run.menu->nameImg->sprite, &kCarNames[2]);
    EXPECT_FALSE(run.menu->HelpScreen->activeSelf());
    EXPECT_FALSE(run.menu->ExitDialogue->activeSelf());
    EXPECT_TRUE(platform::AudioListener::pause());
    EXPECT_EQ(platform::Application::targetFrameRate(), 300);
    EXPECT_EQ(platform::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::NeverSleep);
    EXPECT_EQ(run.Events(),
              std::vector<std::string>{"main_menu_started:main_menu_started=started"});

    // The argument means "off": false lets the sound play, true pauses it.
    run.menu->SetSound(false);
    EXPECT_FALSE(platform::AudioListener::pause());
    run.menu->SetSound(true);
    EXPECT_TRUE(platform::AudioListener::pause());

    run.menu->PlayBtn();
    run.scene.Frame();
    EXPECT_EQ(run.scene.engine().activeScene().name(), "PlayerSelection");
    EXPECT_EQ(run.Events().back(), "main_menu_closed:main_menu_closed=closed");
}

TEST(MainMenu, AStartedInTheMenuSessionLoadsTheProgressAndACarOutsideTheListIsReported) {
    Menu run;
    game::SaveData record;
    record.Coins = 40;
    record.currentCar = 7;
    SaveData::SetInstance(std::make_unique<SaveData>(record));
    // Saving writes the live record, so it has to come before the record is dropped. With no live
    // record left, the 40 coins on the label can only have come from the file.
    game::KVT_SaveLoad::SaveProgress();
    SaveData::SetInstance(nullptr);
    run.Visit();
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(run.menu->coins->text, "40");
    // Car 7 does not exist in a list of 3. The fault is logged once and the name picture stays
    // empty, while the rest of the start-up still goes through.
    EXPECT_EQ(run.scene.CountLog(platform::LogLevel::Error,
                                 "Scene data fault: Cars[7] out of range (size 3)"),
              1);
    EXPECT_EQ(run.menu->nameImg->sprite, nullptr);
}

TEST(MainMenu, TheMusicStartsOncePerRunOfMenuScenesAndAgainAfterALevel) {
    Menu run;
    run.Visit();
    ASSERT_NE(run.music(), nullptr);
    EXPECT_TRUE(run.music()->isPlaying());
    // Stopped by hand, so a restart would show.
    run.music()->Stop();

    // Menu scenes in between keep the one music object and leave it alone.
    run.Visit("PlayerSelection");
    // The visit builds the menu a second time, which finds the surviving music object. It must
    // stay single and stay stopped: a menu that started its music at every visit would be heard
    // playing here.
    run.Visit();
    int musicObjects = 0;
    for (GameObject* object : run.scene.engine().AllObjects())
        musicObjects += object->name() == "MainMenu-SFX" ? 1 : 0;
    EXPECT_EQ(musicObjects, 1);
    EXPECT_FALSE(run.music()->isPlaying());

    // Creating the gameplay director removes the music object and clears SessionOver. The next
    // menu visit therefore builds a new object, starts it and sets the flag again.
    run.Visit("GamePlay");
    EXPECT_EQ(run.music(), nullptr);
    EXPECT_FALSE(GameManager::Instance().SessionOver);
    run.Visit();
    ASSERT_NE(run.music(), nullptr);
    EXPECT_TRUE(run.music()->isPlaying());
    EXPECT_TRUE(GameManager::Instance().SessionOver);
}

// The slider sets the music bus, which the menu's music and the level's music play on, and
// the volume is kept for the next start.
TEST(MainMenu, TheVolumeSliderSetsTheMusicVolume) {
    Menu run;
    run.Visit();
    run.menu->volumeSlider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(GameManager::Instance().soundVal, 0.3f);
    EXPECT_FLOAT_EQ(platform::AudioListener::musicVolume(), 0.3f);
    // The volume is stored as a whole percentage, so 0.3 becomes 30. The default of -1 cannot be a
    // stored volume and would show that nothing was saved.
    EXPECT_EQ(platform::PlayerPrefs::GetInt(game::PlayerOptions::kMusicVolumeKey, -1), 30);
}

// The video is on the screen while it plays, and how it ended is said afterwards.
TEST(MainMenu, ACompletedRewardedVideoPaysExactlyOneThousandAndSavesAtOnce) {
    using Outcome = platform::PlacementViewerOutcome;
    struct Case {
        Outcome outcome;
        int paid;
        const char* result;
    };
    for (const Case c :
         {Case{Outcome::Completed, 1000, "+1000 coins!"},
          Case{Outcome::Skipped, 0, "Video skipped: watch it to the end for the coins."},
          Case{Outcome::Failed, 0, "The video could not be shown. Try again later."}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        Menu run;
        PlacementAds& ads = PlacementAds::Current();
        // The outcome is chosen before the show, and the half second after the visit gives the SDK
        // time to finish initializing; the assertion stops the test if it has not.
        ads.config.viewerOutcome = c.outcome;
        ads.Initialize("5019283", true, nullptr);
        run.Visit();
        run.scene.Step(0.5f);
        ASSERT_TRUE(ads.IsInitialized());
        // Set behind the menu's back, after its start-up has already written "0" on the label.
        // Saving gives the file the same 250 to start from, so a later difference is the payment's
        // doing.
        SaveData::Instance()->Coins = 250;
        game::KVT_SaveLoad::SaveProgress();

        run.menu->ShowVideo();
        EXPECT_TRUE(run.menu->videoScreen->activeSelf());
        // A failed show is known at once; a video ends after its length.
        run.scene.Step(c.outcome == Outcome::Failed ? 0.1f : ads.config.showSeconds + 0.5f);
        EXPECT_FALSE(run.menu->videoScreen->activeSelf());
        EXPECT_TRUE(run.menu->videoNotice->activeSelf());
        EXPECT_EQ(run.menu->videoResult->text, c.result);
        // A skipped video still counts as shown, a failed one does not.
        const std::vector<std::string> shown = c.outcome == Outcome::Failed
                                                   ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"rewarded_video"};
        EXPECT_EQ(ads.shownPlacements(), shown);
        EXPECT_EQ(SaveData::Instance()->Coins, 250 + c.paid);
        // The test does not save after the show, so 1250 in the file proves that the payment saved
        // itself.
        EXPECT_EQ((*run.SavedFile())["Coins"], 250 + c.paid);
        // Only a payment refreshes the label. Without one it still reads "0" from start-up,
        // although the record holds 250.
        EXPECT_EQ(run.menu->coins->text, c.paid ? "1250" : "0");
        EXPECT_FALSE(run.menu->NA->activeSelf());
        run.scene.Step(KVT_MainMenu::kVideoResultSeconds);
        EXPECT_FALSE(run.menu->videoNotice->activeSelf());
    }
}

// Skip (or back) while the video plays ends it without coins.
TEST(MainMenu, BackWhileTheVideoPlaysSkipsIt) {
    Menu run;
    PlacementAds& ads = PlacementAds::Current();
    ads.config.viewerOutcome = std::nullopt;  // open until the viewer leaves it
    ads.Initialize("5019283", true, nullptr);
    run.Visit();
    run.scene.Step(0.5f);
    run.menu->ShowVideo();
    run.scene.Step(0.5f);
    ASSERT_TRUE(ads.showing());
    // While a video is showing, Back goes to the video and not to the menu's dialogs, which is why
    // the exit question must stay closed below.
    run.menu->Back();
    run.scene.Step(0.5f);
    EXPECT_FALSE(ads.showing());
    EXPECT_FALSE(run.menu->videoScreen->activeSelf());
    EXPECT_FALSE(run.menu->ExitDialogue->activeSelf());
    EXPECT_EQ(run.menu->videoResult->text, "Video skipped: watch it to the end for the coins.");
    EXPECT_EQ(SaveData::Instance()->Coins, 0);
}

TEST(MainMenu, AVideoWatchedToTheEndAfterThePlayerLeftTheMenuIsPaidAndSaved) {
    Menu run;
    PlacementAds& ads = PlacementAds::Current();
    ads.Initialize("5019283", true, nullptr);
    run.Visit();
    run.scene.Step(0.5f);
    ASSERT_TRUE(ads.IsInitialized());
    // Only the live record gets the 250 and nothing is saved here, so the 1250 found in the file
    // later must have been written by the payment.
    SaveData::Instance()->Coins = 250;

    run.menu->ShowVideo();
    run.scene.Step(0.5f);
    // The simulated video does not hold the menu: Play leaves it while the video runs on.
    run.Visit("PlayerSelection");
    ASSERT_TRUE(ads.showing());
    // Half a second of the video has already run, so a further full length is sure to pass its
    // end. The menu that started it no longer exists by then, and the payment must not depend on
    // it.
    run.scene.Step(ads.config.showSeconds);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(SaveData::Instance()->Coins, 1250);
    EXPECT_EQ((*run.SavedFile())["Coins"], 1250);
    EXPECT_TRUE(run.scene.HasLog(platform::LogLevel::Info,
                                 "Rewarded video watched after leaving the main menu: paid 1000 "
                                 "coins"));

    // Back on the menu the balance shows the payment.
    run.Visit();
    EXPECT_EQ(run.menu->coins->text, "1250");
}

// The SDK is never initialized here, so both taps lead to the notice. It is still up 1.2 seconds
// after the first tap (0.5 + 0.7) and gone at 1.3. Had the second tap, at 0.5, restarted the time,
// the notice would last beyond 1.7. The extra second at the end shows that the second tap does not
// bring it back later either.
TEST(MainMenu, WithoutTheAdSdkTwoQuickTapsShowTheNoticeOnceForItsTime) {
    Menu run;
    run.Visit();
    run.menu->ShowVideo();
    EXPECT_TRUE(run.menu->NA->activeSelf());
    run.scene.Step(0.5f);
    run.menu->ShowVideo();
    run.scene.Step(0.7f);
    EXPECT_TRUE(run.menu->NA->activeSelf());
    run.scene.Step(0.1f);
    EXPECT_FALSE(run.menu->NA->activeSelf());
    run.scene.Step(1.0f);
    EXPECT_FALSE(run.menu->NA->activeSelf());
    EXPECT_TRUE(PlacementAds::Current().shownPlacements().empty());
    EXPECT_EQ(SaveData::Instance()->Coins, 0);
}

TEST(MainMenu, ResetStartsFromDefaultsAndShowsTheResetBalanceAtOnce) {
    Menu run;
    run.Visit();
    SaveData::Instance()->Coins = 500;
    SaveData::Instance()->Level = 4;
    game::KVT_SaveLoad::SaveProgress();
    // Puts 500 on the label first, so that the "0" after the reset proves the label was redrawn
    // and not merely left over from start-up.
    run.menu->UpdateCurrency();
    // Our other files in the data folder are not progress and stay.
    const std::string other = platform::PathJoin(run.scene.dataPath(), "notes.txt");
    ASSERT_TRUE(platform::WriteFileAtomic(other, "keep"));
    // A stored preference that is not part of the progress record; the reset must leave it as
    // well.
    platform::PlayerPrefs::SetInt("LinkTrue", 1);

    run.menu->ResetSaveData();
    EXPECT_EQ(SaveData::Instance()->Coins, 0);
    EXPECT_EQ(SaveData::Instance()->Level, 1);
    EXPECT_EQ((*run.SavedFile())["Coins"], 0);
    EXPECT_EQ(run.menu->coins->text, "0");
    EXPECT_TRUE(platform::FileExists(other));
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("LinkTrue"));
}

TEST(MainMenu, LinksOpenTheGamesStorePageAndTheDevelopersPage) {
    Menu run;
    run.Visit();
    run.menu->ShowRateUs();
    run.menu->MoreFunBtn();
    const std::vector<std::string>& opened = run.scene.engine().application().openedUrls;
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "market://details?id=" + platform::Application::identifier());
    // rfind with position 0 looks only at the start of the string, so this checks the prefix and
    // leaves the rest of the address open.
    EXPECT_EQ(opened[1].rfind("https://", 0), 0u);
}

// Back closes the open dialog, the top one first; with none open it asks before quitting.
TEST(MainMenu, BackClosesTheOpenDialogOrAsksBeforeQuitting) {
    Menu run;
    run.Visit();
    // Both new objects start active, so they count as open dialogs. This "Help" is separate from
    // the menu's own HelpScreen, which start-up has already hidden.
    GameObject* help = GameObject::Create("Help");
    GameObject* store = GameObject::Create("Store");
    // The list runs from bottom to top, and Back closes the last one that is active. The exit
    // question stands last but is hidden, so the first Back passes over it and closes the store,
    // the second closes help, the third finds none open and asks, and the fourth takes the
    // question away.
    run.menu->dialogs = {help, store, run.menu->ExitDialogue};
    run.menu->Back();
    EXPECT_FALSE(store->activeSelf());  // the top one goes first
    EXPECT_TRUE(help->activeSelf());
    run.menu->Back();
    EXPECT_FALSE(help->activeSelf());
    EXPECT_FALSE(run.menu->ExitDialogue->activeSelf());
    run.menu->Back();
    EXPECT_TRUE(run.menu->ExitDialogue->activeSelf());
    run.menu->Back();  // back again: the question goes away, the game goes on
    EXPECT_FALSE(run.menu->ExitDialogue->activeSelf());
    EXPECT_FALSE(platform::Application::quitRequested());
}

TEST(MainMenu, PlayTweenRestartsEveryEntranceAnimation) {
    Menu run;
    run.Visit();
    run.menu->PlayTween();
    // Exactly one restart each: start-up adds none of its own, and no object in the list is left
    // out.
    for (GameObject* object : run.menu->tweenObj)
        EXPECT_EQ(object->GetComponent<platform::Tween>()->restarts(), 1);
    run.menu->Exit();
    EXPECT_TRUE(platform::Application::quitRequested());
}

// The sound buttons show the switch and the slider's label the volume, whoever changed them
// (the options screen, another menu), within a frame.
TEST(MainMenu, TheSoundButtonsAndTheVolumeLabelShowTheSessionsState) {
    TestScene scene;
    auto* look = scene.Add<game::SoundSwitchLook>("SoundLook");
    look->onButton = scene.Add<platform::Image>("SoundOn");
    look->offButton = scene.Add<platform::Image>("SoundOff");
    look->volumeLabel = scene.Add<platform::Text>("VolumeLabel");
    // The values are written straight into the session with no call to the display, so it has to
    // pick them up by itself in the next frame.
    GameManager& session = GameManager::Instance();
    const struct {
        bool off;
        float volume;
        const char* label;
    } cases[] = {{false, 1.0f, "Music volume 100%"},
                 {true, 0.35f, "Music volume 35%"},
                 {false, 0.0f, "Music volume 0%"}};
    for (const auto& c : cases) {
        session.soundOff = c.off;
        session.soundVal = c.volume;
        scene.Frame();
        EXPECT_EQ(look->volumeLabel->text, c.label);
        // The lit button is the one whose state is on; the other keeps the plain look.
        EXPECT_NE(c.off ? look->offButton->color : look->onButton->color, glm::vec4(1.0f));
        // White is the plain look. The lit button is only required to differ from it, so its
        // colour can change without touching this test.
        EXPECT_EQ(c.off ? look->onButton->color : look->offButton->color, glm::vec4(1.0f));
    }
}

}  // namespace
