/*
 * Drives the car selection screen from start-up to leaving it and checks what a player would see,
 * what is stored in memory and what reaches the save file. Each test builds a
 * PlayerSelectionWorld, prepares a save record, lets one frame run the screen's start-up, then
 * calls the screen's own methods or taps its button and reads the widgets back. Settings that
 * start-up must notice have to be in place before that first frame. The live save record, the game
 * manager and the file on disk are shared through global access points, so the tests inspect them
 * there instead of through the screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/interstitial_ads.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "player_selection_world.h"
#include "session/kvt_save_load.h"

namespace {

using game::GameManager;
using game::SaveData;
using platform::SceneManager;
using screens_test::CarSpec;
using screens_test::PlayerSelectionWorld;

// The expectations below rest on these numbers: bars read as value / 100, so 37 shows as 0.37, and
// the prices decide which cars a given balance can buy. Cars 0 and 1 cost nothing and are owned in
// a default record; cars 2 to 4 start locked.
std::vector<CarSpec> FiveCars() {
    return {{100, 0, 37, 75, 0},
            {10, 20, 30, 40, 0},
            {50, 50, 50, 50, 1500},
            {81, 12, 64, 3, 2500},
            {22, 91, 47, 66, 5000}};
}

// Sets just the balance and the chosen car; the other fields, the ownership flags among them, keep
// SaveData's defaults.
SaveData Record(int coins, int currentCar = 0) {
    SaveData record;
    record.Coins = coins;
    record.currentCar = currentCar;
    return record;
}

// What the screen shows for the car on show.
struct Shown {
    // Holds -1 unless exactly one display model is visible, so comparing it with an index also
    // proves that the other models are hidden.
    int model;
    float strength, speed, combo, stamina;
    std::string price;
    std::string picture;
    bool play, buyShown, buyEnabled, prev, next;
};

// Copies the widgets' state by value, so a result keeps describing the moment it was taken. The
// initialiser is positional: its order must follow the fields of Shown, and swapping two of the
// floats or bools would still compile.
Shown Read(const PlayerSelectionWorld& w) {
    const game::Selection_Elements& ui = w.screen->Selection_UI;
    return {w.ShownModel(),
            ui.Strength_Bar->fillAmount(),
            ui.Speed_Bar->fillAmount(),
            ui.Combo_Bar->fillAmount(),
            ui.Stamina_Bar->fillAmount(),
            w.priceLabel->text,
            w.screen->carName->sprite ? w.screen->carName->sprite->name : "",
            ui.PlayBtn->interactable,
            w.screen->BuyBtn->activeSelf(),
            w.buy->interactable,
            ui.PrevBtn->activeSelf(),
            ui.NextBtn->activeSelf()};
}

// A default record opens on car 0, owned; stepping along shows each car's own model, bars,
// price and picture, with the arrows hidden at the ends and the buy button for locked cars.
TEST(CarSelectionBrowse, EachCarShowsItsOwnRecordAndTheButtonsThatFit) {
    PlayerSelectionWorld world(FiveCars());
    world.Open(Record(2000));
    struct Expected {
        float strength, speed, combo, stamina;
        const char* price;
        bool play, buyShown, buyEnabled, prev, next;
    };
    // With 2000 coins the 1500 car can be bought, while the 2500 and 5000 cars show a disabled buy
    // button. Prev is hidden at index 0 and Next at index 4.
    const Expected cars[] = {
        {1.0f, 0.0f, 0.37f, 0.75f, "0", true, false, true, false, true},
        {0.1f, 0.2f, 0.3f, 0.4f, "0", true, false, true, true, true},
        {0.5f, 0.5f, 0.5f, 0.5f, "1500", false, true, true, true, true},
        {0.81f, 0.12f, 0.64f, 0.03f, "2500", false, true, false, true, true},
        {0.22f, 0.91f, 0.47f, 0.66f, "5000", false, true, false, true, false},
    };
    // Reads the world when it is called, so each call has to follow the step that brings its car
    // on show.
    auto check = [&](int index) {
        SCOPED_TRACE("car " + std::to_string(index));
        const Expected& e = cars[index];
        Shown s = Read(world);
        EXPECT_EQ(world.screen->current, index);
        EXPECT_EQ(s.model, index);
        EXPECT_FLOAT_EQ(s.strength, e.strength);
        EXPECT_FLOAT_EQ(s.speed, e.speed);
        EXPECT_FLOAT_EQ(s.combo, e.combo);
        EXPECT_FLOAT_EQ(s.stamina, e.stamina);
        EXPECT_EQ(s.price, e.price);
        EXPECT_EQ(s.picture, "car-name-" + std::to_string(index));
        // Compares addresses, not just names: the image must use the very sprite held in that
        // car's record.
        EXPECT_EQ(world.screen->carName->sprite, &world.names[index]);
        EXPECT_EQ(s.play, e.play);
        EXPECT_EQ(s.buyShown, e.buyShown);
        // For an owned car the buy button is hidden and its enabled state doesn't matter, so the
        // table's buyEnabled value for cars 0 and 1 goes unchecked.
        if (e.buyShown) {
            EXPECT_EQ(s.buyEnabled, e.buyEnabled);
        }
        EXPECT_EQ(s.prev, e.prev);
        EXPECT_EQ(s.next, e.next);
        EXPECT_EQ(world.screen->Players[index].Locked, !e.play);
    };
    check(0);
    for (int i = 1; i < 5; ++i) {
        world.screen->Next();
        check(i);
    }
    // Stepping back from the last car proves that the Next arrow returns after being hidden at the
    // end.
    world.screen->Previous();
    check(3);
    EXPECT_EQ(world.screen->coins->text, "2000");
}

TEST(CarSelectionBrowse, ACatalogueOfOneCarHidesBothArrows) {
    // The single car is first and last at once, so both end rules apply together.
    PlayerSelectionWorld world({{50, 50, 50, 50, 0}});
    world.Open(Record(0));
    EXPECT_FALSE(world.screen->Selection_UI.PrevBtn->activeSelf());
    EXPECT_FALSE(world.screen->Selection_UI.NextBtn->activeSelf());
}

// The saved car index is not covered by the digest: one outside the catalogue opens on car 0.
TEST(CarSelectionBrowse, ASavedCarOutsideTheCatalogueOpensOnTheFirstCar) {
    // 5 is the first index past a catalogue of five, 16 lies well beyond it and -1 lies below it.
    // Each value gets its own world, so start-up runs afresh for it.
    for (int saved : {5, 16, -1}) {
        SCOPED_TRACE(saved);
        PlayerSelectionWorld world(FiveCars());
        world.Open(Record(0, saved));
        EXPECT_EQ(world.screen->current, 0);
        EXPECT_EQ(world.ShownModel(), 0);
        EXPECT_TRUE(world.scene.HasLog(
            platform::LogLevel::Warning,
            "Saved car " + std::to_string(saved) + " is not in the catalogue; showing car 0"));
    }
}

// Buying with exactly the price: the balance reads 0, the car is owned and drivable, and the
// file on disk holds both changes. One coin short leaves the button disabled.
TEST(CarSelectionBuy, AnAffordableLockedCarIsBoughtAndTheFileHoldsThePurchase) {
    {
        // The inner block destroys this world before the next one is built, so the two scenes
        // never exist together.
        PlayerSelectionWorld world(FiveCars());
        world.Open(Record(4999, 4));
        EXPECT_TRUE(world.screen->BuyBtn->activeSelf());
        EXPECT_FALSE(world.buy->interactable);
    }
    PlayerSelectionWorld world(FiveCars());
    // The world's constructor attaches no handler to the buy button, so the test connects it to
    // Buy. Going through Tap also proves that the button accepts the press at exactly 5000 coins.
    world.buy->AddListener([&world] { world.screen->Buy(); });
    world.Open(Record(5000, 4));
    ASSERT_TRUE(world.buy->Tap());
    EXPECT_EQ(world.screen->coins->text, "0");
    EXPECT_TRUE(world.screen->Selection_UI.PlayBtn->interactable);
    EXPECT_FALSE(world.screen->BuyBtn->activeSelf());
    EXPECT_FALSE(world.screen->Players[4].Locked);

    // Reads the file itself, since the checks above would pass even if the purchase had changed
    // nothing but memory.
    auto text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
    ASSERT_TRUE(text);
    platform::Json file = platform::ParseJson(*text).value();
    EXPECT_EQ(file["Coins"].get<int>(), 0);
    EXPECT_TRUE(file["Cars"][4].get<bool>());
    // The neighbouring flag must stay false, which catches a purchase written to the wrong index.
    EXPECT_FALSE(file["Cars"][3].get<bool>());
    // And it reads back as a good file: the purchase survives the next start.
    SaveData::SetInstance(std::make_unique<SaveData>());
    // Clears earlier messages so that a warning found below can only come from the load.
    world.scene.ClearLog();
    game::KVT_SaveLoad::LoadProgress();
    EXPECT_TRUE(world.scene.LogTexts(platform::LogLevel::Warning).empty());
    EXPECT_TRUE(SaveData::Instance()->Cars[4]);
    EXPECT_EQ(SaveData::Instance()->Coins, 0);
}

// A record with fewer car flags than the catalogue has cars cannot hold the purchase: no coins
// are taken for it.
TEST(CarSelectionBuy, ACarPastTheRecordsFlagsCostsNothing) {
    PlayerSelectionWorld world(FiveCars());
    SaveData record = Record(9000, 0);
    // Four flags cover indexes 0 to 3, so car 4 has nowhere to record ownership. The 9000 coins
    // exceed its price of 5000, which rules out the balance as the reason for refusing.
    record.Cars = {true, true, false, false};
    world.Open(record);
    // Sets the index and calls Buy directly, so the check inside Buy is tested without help from
    // the button's state.
    world.screen->current = 4;
    world.screen->Buy();
    EXPECT_EQ(SaveData::Instance()->Coins, 9000);
    // The flag list must not have been grown to make room either.
    EXPECT_EQ(SaveData::Instance()->Cars.size(), 4u);
}

// Going on with car 3 saves the choice before the load starts, the bar fills as the next scene
// builds, and the next visit opens on the same car.
TEST(CarSelectionPlay, GoingOnSavesTheCarThenLoadsTheNextSceneBehindTheBar) {
    // Declared outside the block so the file's text outlives the first world and can be handed to
    // the second.
    std::string saved;
    {
        PlayerSelectionWorld world(FiveCars());
        // Registers the name again with four equal steps in place of the constructor's single
        // marker, so the load spans several frames and the bar has stages to show.
        world.scene.engine().scenes().RegisterInSteps(
            "LevelSelection", [](platform::SceneBuildPlan& plan) {
                for (int i = 0; i < 4; ++i)
                    plan.Step(1.0f, [] { platform::GameObject::Create("level-piece"); });
            });
        SaveData record = Record(0, 3);
        // Car 3 is locked in a default record, so it has to be marked as owned before it can be
        // driven.
        record.Cars[3] = true;
        world.Open(record);
        world.screen->PlayLevel();
        EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3);
        EXPECT_FALSE(world.screen->players->activeSelf());
        EXPECT_TRUE(world.screen->Selection_UI.LoadingScreen->activeSelf());
        // No frame has run since PlayLevel, so the choice must have been written during that call.
        auto text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        ASSERT_TRUE(text);
        saved = *text;
        EXPECT_EQ(platform::ParseJson(saved).value()["currentCar"].get<int>(), 3);
        std::vector<std::string> events;
        for (const auto& e : platform::AnalyticsSdk::Current().events())
            events.push_back(e.name + "=" + e.value);
        EXPECT_EQ(events, (std::vector<std::string>{"car_selection_started=started",
                                                    "car_selection_closed=closed"}));
        std::vector<float> bar;
        // The limit of 20 readings ends the loop if the load never finishes; the assertion after
        // it then reports the failure.
        while (SceneManager::GetActiveScene().name != "LevelSelection" && bar.size() < 20) {
            world.scene.Frame();
            // Frame may have switched scenes, and the bar belongs to the scene being left, so it
            // is read only while the switch is still to come.
            if (SceneManager::GetActiveScene().name != "LevelSelection")
                bar.push_back(world.screen->Selection_UI.FillBar->value());
        }
        ASSERT_EQ(SceneManager::GetActiveScene().name, "LevelSelection");
        // Guards the fixed indexes used below.
        ASSERT_GE(bar.size(), 5u);
        // The first frame runs before the first step; then a quarter of the work a frame.
        EXPECT_FLOAT_EQ(bar[0], 0.0f);
        // Building fills the first 0.9 of the bar: one step of four gives 0.25 * 0.9 = 0.225, two
        // give 0.45. The last reading before the switch is 1.
        EXPECT_NEAR(bar[1], 0.225f, 1e-5f);
        EXPECT_NEAR(bar[2], 0.45f, 1e-5f);
        EXPECT_FLOAT_EQ(bar.back(), 1.0f);
    }
    PlayerSelectionWorld world(FiveCars());
    // Open is not used here because it would install a record in memory and mark the session as
    // started. The file is put in place before the first frame so that start-up has to read the
    // choice from disk.
    ASSERT_TRUE(platform::WriteFileAtomic(game::KVT_SaveLoad::GetSavePath(), saved).ok);
    world.scene.Frame();
    EXPECT_EQ(world.screen->current, 3);
    EXPECT_EQ(world.ShownModel(), 3);
}

TEST(CarSelectionPlay, WithTheInterstitialTheAdIsShownAndTheLoadWaitsThreeGameSeconds) {
    PlayerSelectionWorld world(FiveCars());
    world.screen->LoadingSequence = true;
    world.Open(Record(0));
    // The interstitial asked for at creation has arrived.
    world.scene.Step(0.5f);
    // Waits for the ad request to finish first; otherwise PlayLevel might find no ad ready to
    // show.
    platform::InterstitialAds::Current().WaitUntilIdle();
    world.screen->PlayLevel();
    const float chosenAt = platform::Time::time();
    // The load counts as started once async is set. The limit of 5 game seconds keeps a load that
    // never starts from hanging the test.
    while (!world.screen->async && platform::Time::time() - chosenAt < 5.0f)
        world.scene.Frame();
    ASSERT_NE(world.screen->async, nullptr);
    // The tolerance allows for the load starting on a frame rather than at exactly three seconds.
    EXPECT_NEAR(platform::Time::time() - chosenAt, 3.0f, 0.02f);
    EXPECT_EQ(platform::InterstitialAds::Current().shownAdIds().size(), 1u);
}

// Start-up and the small commands: sound, rate-us link, exit, entrance tweens, back.
TEST(CarSelectionCommands, SoundRateUsExitTweensAndBack) {
    PlayerSelectionWorld world(FiveCars());
    // Set before Open because start-up is what applies the stored sound choice to the listener.
    GameManager::Instance().soundOff = true;
    // Hidden beforehand so that the later check shows PlayTween turning the models' parent on
    // again.
    world.screen->players->SetActive(false);
    world.Open(Record(0));
    EXPECT_TRUE(platform::AudioListener::pause());
    EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_EQ(platform::Application::targetFrameRate(), 300);
    EXPECT_EQ(platform::QualitySettings::vSyncCount(), 0);
    EXPECT_EQ(platform::Screen::sleepTimeout(), platform::Screen::NeverSleep);
    EXPECT_FALSE(world.screen->Selection_UI.LoadingScreen->activeSelf());

    // The argument means "sound off": false resumes the listener and clears soundOff, true pauses
    // it.
    world.screen->SetSound(false);
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_FALSE(GameManager::Instance().soundOff);
    world.screen->SetSound(true);
    EXPECT_TRUE(platform::AudioListener::pause());

    world.screen->PlayTween();
    for (platform::GameObject* o : world.screen->tweenObj)
        EXPECT_EQ(o->GetComponent<platform::Tween>()->restarts(), 1);
    EXPECT_TRUE(world.screen->players->activeSelf());

    world.screen->ShowRateUs();
    const auto& opened = world.scene.engine().application().openedUrls;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=" + platform::Application::identifier());

    // Exit leaves a quit request that can be read back, so the test carries on and can still try
    // the back button.
    world.screen->Exit();
    EXPECT_TRUE(platform::Application::quitRequested());

    world.screen->BackBtn();
    // The scene change asked for by BackBtn is checked after a frame has run.
    world.scene.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

}  // namespace
