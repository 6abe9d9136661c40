/*
 * Runs the game's own scenes from the consent question to the car selection by tapping their
 * buttons, then checks labels, saved data and ad state. Game opens the launch scene on a given
 * data folder with the clock at a fixed noon, so two Games on one folder act as two launches on
 * the same day. Other tests load a single scene straight into a TestScene. Broken content is
 * supplied through an environment variable that names the content folder, and the store list
 * loader is also called directly with good and bad texts. Within a test the steps build on each
 * other, since each tap starts from the state the last one left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/game_scenes.h"
#include "content/store_items_file.h"
#include "level/kvt_game_controller.h"
#include "menus/kvt_store_manager.h"
#include "menus/rate_us.h"
#include "menus/rewards_panel.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/wall_clock.h"
#include "platform/sdk/daily_rewards.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/sdk/placement_ads.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "services/game_config.h"
#include "session/game_manager.h"
#include "session/save_data.h"
#include "support/data_folder.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using testing_support::DataFolder;
using testing_support::TestScene;

// 2026-03-10 12:00 UTC.
constexpr std::int64_t kNoon = 1773144000;

// The game as it starts: every scene registered, the launch scene opened.
struct Game {
    TestScene scene;

    explicit Game(const DataFolder& folder) : scene(Config(folder)) {
        // Set before the first scene loads, so the scenes are built at noon. Each new Game sets it
        // back, which puts a second launch on the same day as the first.
        platform::WallClock::Set(kNoon);
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene(0);
        scene.Frame();
    }
    // Static, so tests that load one scene by themselves can use the same configuration without
    // opening the whole game.
    static platform::EngineConfig Config(const DataFolder& folder) {
        platform::EngineConfig config;
        config.persistentDataPath = folder.path();
        return config;
    }
    std::string active() { return scene.engine().activeScene().name(); }
    // False can mean a missing object, an object without a button, or a button that refused the
    // tap. Where a test expects false, an earlier successful tap on the same button rules out the
    // first two.
    bool Tap(const char* name) {
        GameObject* object = GameObject::Find(name);
        auto* button = object ? object->GetComponent<platform::Button>() : nullptr;
        return button && button->Tap();
    }
    // The marker text keeps a missing label apart from one that is merely blank, and shows up
    // plainly in a failed comparison.
    std::string Text(const char* name) {
        GameObject* object = GameObject::Find(name);
        auto* label = object ? object->GetComponent<platform::Text>() : nullptr;
        return label ? label->text : "<none>";
    }
};

TEST(Launch, ConsentOnceThenSplashWithAdsToTheMenuWhereADailyRewardIsClaimedOncePerDay) {
    DataFolder folder;
    {
        Game game(folder);
        EXPECT_EQ(game.active(), game::kConsentScene);
        game.scene.Step(1.0f);
        ASSERT_NE(GameObject::Find("ConsentPanel"), nullptr);
        ASSERT_TRUE(game.Tap("Accept"));
        game.scene.Frame();
        EXPECT_EQ(game.active(), "SplashScreen");
        // Long enough for the splash to end and for the placement SDK to answer; both are checked
        // next.
        game.scene.Step(2.5f);
        EXPECT_EQ(game.active(), "MainMenu");
        EXPECT_TRUE(game::GameManager::Instance().initAds);
        EXPECT_EQ(platform::PlacementAds::Current().gameId(),
                  game::GameConfig::Instance().ads.placementGameId);
        // The interstitial SDK finishes its work apart from the frames, so wait for it before
        // asking whether it is initialized.
        platform::InterstitialAds::Current().WaitUntilIdle();
        EXPECT_TRUE(platform::InterstitialAds::Current().initialized());
        GameObject* music = GameObject::Find("MainMenu-SFX");
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->GetComponent<platform::AudioSource>()->isPlaying());
        EXPECT_EQ(game.Text("Coins"), "0");

        ASSERT_TRUE(game.Tap("DailyButton"));
        // The panel gets a frame after it opens before its status and claim button are used.
        game.scene.Frame();
        EXPECT_EQ(game.Text("Status"), "Claim 100 Coins");
        ASSERT_TRUE(game.Tap("Claim"));
        // The label and the saved balance must both have changed by the time the tap returns, as
        // no frame runs in between.
        EXPECT_EQ(game.Text("Coins"), "100");
        EXPECT_EQ(game::SaveData::Instance()->Coins, 100);
        // The same button worked a moment ago, so this false means that the day's reward is spent.
        EXPECT_FALSE(game.Tap("Claim"));
        // Tomorrow's prize, at local midnight (the clock has run on for a few seconds).
        EXPECT_EQ(game.Text("Status").rfind("150 Coins in 11:59:", 0), 0u) << game.Text("Status");

        // On into the car selection.
        ASSERT_TRUE(game.Tap("Play"));
        // The change of scene is not immediate, so time has to pass before the active scene is
        // read.
        game.scene.Step(0.5f);
        EXPECT_EQ(game.active(), "PlayerSelection");
    }
    {
        // The same folder again: the stored acceptance skips the consent scene, and the 100 coins
        // come back from the save.
        Game game(folder);
        game.scene.Frame();
        EXPECT_EQ(game.active(), "SplashScreen");
        game.scene.Step(2.5f);
        EXPECT_EQ(game.active(), "MainMenu");
        EXPECT_EQ(game.Text("Coins"), "100");
        ASSERT_TRUE(game.Tap("DailyButton"));
        game.scene.Frame();
        // The claim is remembered across launches: it is noon of the same day again, so the button
        // refuses and the balance stays at 100.
        EXPECT_FALSE(game.Tap("Claim"));
        EXPECT_EQ(game::SaveData::Instance()->Coins, 100);
    }
}

// The content folder with a store list and reward tables that fail to load.
class BrokenPanelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // Looked up before the variable is changed below; afterwards it would lead to the test's
        // own folder.
        const fs::path from = game::GameConfig::ContentDir();
        // These two are copied unchanged, so only the store and the reward panels have something
        // wrong to load.
        for (const char* file : {"config.json", "cars.json"})
            fs::copy_file(from / file, fs::path(content_.path()) / file);
        // Well-formed JSON with an ItemKey that the loader refuses, so the error must name that
        // field and not a syntax problem.
        ASSERT_TRUE(platform::WriteFileAtomic(
            platform::PathJoin(content_.path(), "store_items.json"),
            R"({"items": [{"Name": "Gems", "ItemKey": "Gems", "Price": 10, "AmountToGive": 5}]})"));
        // The daily entry is a number where a table belongs, and there is no other entry, so each
        // of the two reward tables fails on its own.
        ASSERT_TRUE(platform::WriteFileAtomic(
            platform::PathJoin(content_.path(), "daily_rewards.json"), R"({"daily": 3})"));
        const char* before = std::getenv("STUNTYARD_CONTENT_DIR");
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after setenv.
        saved_ = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("STUNTYARD_CONTENT_DIR", content_.path().c_str(), 1);
    }
    // The environment belongs to the whole process, so later tests would keep reading the broken
    // folder if this were not undone. A variable that was not set before is removed, not left
    // blank.
    void TearDown() override {
        if (saved_)
            ::setenv("STUNTYARD_CONTENT_DIR", saved_->c_str(), 1);
        else
            ::unsetenv("STUNTYARD_CONTENT_DIR");
    }
    // Content and player data get separate folders, so nothing the game saves lands among the
    // files under test.
    DataFolder content_;
    DataFolder data_;
    // nullopt records that the variable was not set at all.
    std::optional<std::string> saved_;
};

TEST_F(BrokenPanelFiles, LeaveTheirPanelsEmptyAndTheRestOfTheMenuWorks) {
    TestScene scene(Game::Config(data_));
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("MainMenu");
    scene.Frame();
    // Collected right after the first frame, so these are the errors from building the menu,
    // before the test touches the panels.
    const std::vector<std::string> errors = scene.LogTexts(platform::LogLevel::Error);
    const std::string storeFile = platform::PathJoin(content_.path(), "store_items.json");
    const std::string rewardFile = platform::PathJoin(content_.path(), "daily_rewards.json");
    int storeErrors = 0;
    int rewardErrors = 0;
    for (const std::string& line : errors) {
        // A match adds 1 and a miss adds 0. The file's path and the field must appear together in
        // one line.
        storeErrors += line.find(storeFile + ": $.items[0].ItemKey") != std::string::npos;
        rewardErrors += line.find(rewardFile) != std::string::npos;
    }
    EXPECT_EQ(storeErrors, 1);
    EXPECT_EQ(rewardErrors, 2);  // both tables
    // Searches by component, not by name, so each reward panel found is held to the same
    // expectations.
    for (GameObject* object : scene.engine().AllObjects()) {
        if (auto* store = object->GetComponent<game::KVT_StoreManager>()) {
            EXPECT_TRUE(store->VirtualItems.empty());
        }
        if (auto* panel = object->GetComponent<game::RewardsPanel>()) {
            EXPECT_TRUE(panel->part->rewards.empty());
            // Showing the panel must be enough to set its status and its button; no frame runs
            // before the checks.
            panel->gameObject().SetActive(true);
            EXPECT_EQ(panel->status->text, "No rewards");
            EXPECT_FALSE(panel->claimButton->interactable);
        }
    }
    // Two failed files must not take the rest of the menu down: Play is still there and still
    // accepts a tap.
    GameObject* play = GameObject::Find("Play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->GetComponent<platform::Button>()->Tap());
}

TEST(StoreItemsFile, ABrokenListIsRefusedWithTheFieldThatIsWrong) {
    struct Case {
        const char* text;
        const char* error;  // nullptr: loads
    };
    // Each refused text breaks one rule, so the expected path points at exactly that field: a
    // negative price, a car out of range, an unsupported key, a missing name, an unknown field or
    // a wrong type. The last text is cut off in the middle.
    const Case cases[] = {
        {R"({"items": [{"Name": "A", "ItemKey": "Car", "Price": 5, "AmountToGive": 5}]})", nullptr},
        {R"({"items": [{"Name": "A", "ItemKey": "Car", "Price": -5, "AmountToGive": 2}]})",
         "$.items[0].Price"},
        {R"({"items": [{"Name": "A", "ItemKey": "Car", "Price": 5, "AmountToGive": 6}]})",
         "$.items[0].AmountToGive"},
        {R"({"items": [{"Name": "A", "ItemKey": "Coins", "Price": 5, "AmountToGive": 1}]})",
         "$.items[0].ItemKey"},
        {R"({"items": [{"ItemKey": "Car", "Price": 5, "AmountToGive": 1}]})", "$.items[0].Name"},
        {R"({"items": [{"Name": "A", "ItemKey": "Car", "Price": 5, "AmountToGive": 1,
                        "Bonus": 3}]})",
         "$.items[0].Bonus"},
        {R"({"items": 4})", "$.items"},
        {R"({"items": [)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new engine for each case gives the file a data folder to be written to.
        TestScene scene;
        const std::string path = platform::PathJoin(scene.dataPath(), "store_items.json");
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.text));
        std::string error;
        // The 6 is the number of cars. AmountToGive is a car's index counted from zero, so 5 loads
        // and 6 is refused.
        const auto items = game::LoadStoreItems(path, 6, &error);
        EXPECT_EQ(items.has_value(), c.error == nullptr);
        if (c.error) {
            // The message must begin with the file's path, while the field may stand anywhere in
            // it.
            EXPECT_EQ(error.rfind(path, 0), 0u) << error;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(StoreItemsFile, TheShippedListSellsCarsOfTheCatalogue) {
    TestScene scene;
    std::string error;
    // Checked against the same six cars, so an item in the real list that points past the last car
    // fails here, with the loader's message.
    const auto items = game::LoadStoreItems(
        platform::PathJoin(game::GameConfig::ContentDir(), "store_items.json"), 6, &error);
    ASSERT_TRUE(items.has_value()) << error;
    EXPECT_FALSE(items->empty());
}

}  // namespace

namespace {

TEST(GameplayRateUs, TheLevelScreenCarriesTheRateUsDialogWithItsStars) {
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    scene.Frame();
    GameObject* holder = GameObject::FindWithTag("GameController");
    ASSERT_NE(holder, nullptr);
    // Reached through the controller's own field, since the dialog starts hidden; this also proves
    // that the builder connected the two.
    GameObject* dialog = holder->GetComponent<game::KVT_GameController>()->rateUSPanel;
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->activeSelf());
    dialog->SetActive(true);
    auto* rate = dialog->GetComponent<game::RateUS>();
    ASSERT_NE(rate, nullptr);
    ASSERT_EQ(rate->stars.size(), 5u);
    // The fifth star. The tap must store its key at once, before the dialog closes.
    EXPECT_TRUE(rate->stars[4]->GetComponent<platform::Button>()->Tap());
    EXPECT_TRUE(platform::PlayerPrefs::HasKey("RateUS"));
    // With game time stopped the dialog must still close within 2.1 s, so its delay has to run on
    // unscaled time.
    platform::Time::SetTimeScale(0.0f);
    scene.Step(2.1f);
    EXPECT_FALSE(dialog->activeSelf());
}

}  // namespace

namespace {

// The built menu's buttons reach their commands.
TEST(BuiltMenu, EveryButtonDoesWhatItSays) {
    DataFolder folder;
    TestScene scene(Game::Config(folder));
    game::RegisterGameScenes(scene.engine().scenes());
    // Gives Play an empty scene to arrive in, as this test checks only that the button leads
    // there.
    scene.engine().scenes().Register("PlayerSelection", [] { GameObject::Create("Cars"); });
    platform::SceneManager::LoadScene("MainMenu");
    scene.Frame();
    // Goes by full path because names such as Close and Claim can occur under more than one panel.
    // The first object with the path decides; without a button on it the tap counts as failed.
    auto tap = [](const char* path) {
        for (GameObject* object : platform::Runtime::Current().AllObjects()) {
            if (object->Path() == path) {
                auto* button = object->GetComponent<platform::Button>();
                return button && button->Tap();
            }
        }
        return false;
    };
    // Relies on Find passing over inactive objects: HelpScreen is not found until Help has been
    // tapped, and not again after Close.
    auto shown = [](const char* name) { return GameObject::Find(name) != nullptr; };

    EXPECT_FALSE(shown("HelpScreen"));
    ASSERT_TRUE(tap("Canvas/Help"));
    EXPECT_TRUE(shown("HelpScreen"));
    ASSERT_TRUE(tap("Canvas/HelpScreen/Close"));
    EXPECT_FALSE(shown("HelpScreen"));

    // The two buttons are checked through the listener's pause state, so the test notices if their
    // commands were swapped.
    ASSERT_TRUE(tap("Canvas/SoundOff"));
    EXPECT_TRUE(platform::AudioListener::pause());
    ASSERT_TRUE(tap("Canvas/SoundOn"));
    EXPECT_FALSE(platform::AudioListener::pause());

    // No ad SDK started in this run: the notice.
    ASSERT_TRUE(tap("Canvas/FreeCoins"));
    EXPECT_TRUE(shown("NoVideo"));

    ASSERT_TRUE(tap("Canvas/StoreButton"));
    EXPECT_TRUE(shown("Store"));
    scene.Frame();  // the panel binds its items when it first comes up
    // Set with the store already open, so the purchase must use the balance at the moment of the
    // tap. Item1 takes 1500 of the 2000, leaving 500, and unlocks the car at index 2.
    game::SaveData::Instance()->Coins = 2000;
    ASSERT_TRUE(tap("Canvas/Store/Item1"));
    EXPECT_TRUE(game::SaveData::Instance()->Cars[2]);
    EXPECT_EQ(game::SaveData::Instance()->Coins, 500);
    ASSERT_TRUE(tap("Canvas/Store/Close"));
    EXPECT_FALSE(shown("Store"));

    ASSERT_TRUE(tap("Canvas/RateUs"));
    ASSERT_TRUE(tap("Canvas/MoreGames"));
    // RateUs and MoreGames each open one address, and nothing tapped earlier has opened one, hence
    // two in all.
    EXPECT_EQ(scene.engine().application().openedUrls.size(), 2u);

    // The reset asks first; kept, nothing changes; confirmed, the label shows the new balance.
    ASSERT_TRUE(tap("Canvas/Reset"));
    EXPECT_EQ(game::SaveData::Instance()->Coins, 500);
    ASSERT_TRUE(tap("Canvas/ResetDialogue/No"));
    EXPECT_EQ(game::SaveData::Instance()->Coins, 500);
    // Opened a second time, which also shows that No has left the dialogue usable.
    ASSERT_TRUE(tap("Canvas/Reset"));
    ASSERT_TRUE(tap("Canvas/ResetDialogue/Yes"));
    EXPECT_EQ(game::SaveData::Instance()->Coins, 0);
    EXPECT_FALSE(shown("ResetDialogue"));
    EXPECT_EQ(GameObject::Find("Coins")->GetComponent<platform::Text>()->text, "0");

    // A free gift opens after its wait and is counted on its panel.
    platform::WallClock::Set(kNoon);
    ASSERT_TRUE(tap("Canvas/TimedButton"));
    scene.Frame();
    // At noon the gift's wait is still running, so the claim is refused.
    EXPECT_FALSE(tap("Canvas/TimedRewards/Claim"));
    // Moves the wall clock on by 15 minutes without playing them frame by frame. The panel does
    // not notice until its next look, hence the step that follows.
    platform::WallClock::Set(kNoon + 900);
    scene.Step(1.1f);  // the panel looks again once a second
    ASSERT_TRUE(tap("Canvas/TimedRewards/Claim"));
    // The total is read from the label straight after the claim, so the tap itself has to refresh
    // it.
    EXPECT_EQ(GameObject::Find("Total")->GetComponent<platform::Text>()->text,
              "Gift points saved: 50");

    ASSERT_TRUE(tap("Canvas/Play"));
    // The load asked for by Play is complete only after a frame.
    scene.Frame();
    EXPECT_EQ(scene.engine().activeScene().name(), "PlayerSelection");
}

}  // namespace
