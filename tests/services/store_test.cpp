/*
 * Opens a coin store over a chosen balance, taps its item buttons and checks the balance, the
 * owned cars, the labels and the save file. A tap goes through the button to the store's purchase
 * code, which changes SaveData and saves it; the tests run a frame before they read the refreshed
 * balance label or button state. The Store fixture must bootstrap the session and save the balance
 * before the panel is made, since later checks compare memory with the file. Faulty scene data is
 * tested as well: it has to be reported or skipped without costing coins.
 */
#include "menus/kvt_store_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "menus/store_manager.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/test_scene.h"

namespace {

using game::KVT_StoreManager;
using game::SaveData;
using game::VirtualItem;
using platform::GameObject;
using testing_support::TestScene;

// The tests compare the address of this sprite, so the icon shown must be this very object and not
// an equal one.
const platform::Sprite kIcon{"pack", {64, 64}};

// A store panel with a coin pack of 300 and car 5 for 800, over a saved balance.
struct Store {
    TestScene scene;
    GameObject* panel = nullptr;
    KVT_StoreManager* store = nullptr;

    explicit Store(int balance) {
        game::RunSessionBootstrap();
        SaveData::Instance()->Coins = balance;
        // Puts the starting balance on disk, so that a file exists to compare with even when no
        // purchase follows.
        game::KVT_SaveLoad::SaveProgress();
        panel = scene.Make("Store");
        store = panel->AddComponent<KVT_StoreManager>();
        store->Coins = scene.Add<platform::Text>("StoreCoins", panel);
        store->Message = scene.Add<platform::Text>("Message", panel);
        // The last number depends on the key: for "Car" it is the index into SaveData's Cars, here
        // 5, while the coin pack leaves it at 0.
        store->VirtualItems = {Item("Coin pack", "Coins", 300, 0), Item("Red car", "Car", 800, 5)};
        scene.Frame();
    }
    // Builds the button with the children the store fills in. Their order matters to the tests:
    // Name is child 0, Price is 1 and Icon is 2, which is read by GetChild(2).
    VirtualItem Item(const char* name, const char* key, int price, int amount) {
        GameObject* button = scene.Make(name, panel);
        scene.Add<platform::Text>("Name", button);
        scene.Add<platform::Text>("Price", button);
        scene.Add<platform::Image>("Icon", button);
        return {name, key, price, amount, &kIcon, button->AddComponent<platform::Button>()};
    }
    bool Tap(int item) { return store->VirtualItems[item].ItemButton->Tap(); }
    // Reads the file and not the live record, so it shows what a restart would find. The file must
    // exist, because the optional is used unchecked; the constructor has saved one.
    int SavedCoins() {
        std::optional<std::string> text = platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        return platform::ParseJson(*text)->at("Coins").get<int>();
    }
    // Returns the text of the first child with that name. With no such child the result is empty,
    // the same as for a blank label, so compare it with text that is not empty.
    std::string ChildText(int item, const char* child) {
        platform::Transform& button = store->VirtualItems[item].ItemButton->transform();
        for (int i = 0; i < button.childCount(); ++i) {
            if (button.GetChild(i)->gameObject().name() == child)
                return button.GetChild(i)->gameObject().GetComponent<platform::Text>()->text;
        }
        return "";
    }
};

TEST(CoinStore, ItemButtonsShowTheirItemAndBuyIt) {
    Store run(1000);
    EXPECT_EQ(run.ChildText(0, "Name"), "Coin pack");
    EXPECT_EQ(run.ChildText(1, "Price"), "800");
    EXPECT_EQ(run.store->VirtualItems[0]
                  .ItemButton->transform()
                  .GetChild(2)
                  ->gameObject()
                  .GetComponent<platform::Image>()
                  ->sprite,
              &kIcon);
    EXPECT_EQ(run.store->Coins->text, "1000");
    // Each tap buys again while the balance allows.
    EXPECT_TRUE(run.Tap(0));
    EXPECT_TRUE(run.Tap(0));
    EXPECT_TRUE(run.Tap(0));
    // Three purchases have left 1000 - 900 = 100, too little for a fourth at 300. Tap() still
    // returns true: it does not tell whether anything was bought.
    EXPECT_TRUE(run.Tap(0));
    run.scene.Frame();
    EXPECT_EQ(SaveData::Instance()->Coins, 100);
    EXPECT_EQ(run.SavedCoins(), 100);
    EXPECT_EQ(run.store->Coins->text, "100");
}

// Either way the store says what the tap did; it opens again with nothing said.
TEST(CoinStore, TheExactPriceIsAffordableAndOneCoinShortChangesNothing) {
    struct Case {
        int balance;
        int left;
        const char* said;
    };
    // A balance equal to the price is enough and leaves 0. Otherwise the message gives the gap, as
    // in 300 - 299 = 1.
    for (const Case c : {Case{300, 0, "Coin pack is yours!"},
                         Case{299, 299, "Not enough coins: Coin pack needs 1 more"},
                         Case{0, 0, "Not enough coins: Coin pack needs 300 more"}}) {
        SCOPED_TRACE(c.balance);
        Store run(c.balance);
        // The whole text is kept, so a refused purchase that altered any part of the save file
        // would be noticed, not just a changed balance.
        const std::optional<std::string> before =
            platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        run.Tap(0);
        run.scene.Frame();
        EXPECT_EQ(SaveData::Instance()->Coins, c.left);
        EXPECT_EQ(run.store->Coins->text, std::to_string(c.left));
        if (c.left == c.balance) {
            EXPECT_EQ(platform::ReadFile(game::KVT_SaveLoad::GetSavePath()), before);
        } else {
            EXPECT_EQ(run.SavedCoins(), c.left);
        }
        EXPECT_EQ(run.store->Message->text, c.said);
        // Closing makes the panel inactive and activating it again counts as opening, which must
        // clear the old message without waiting for a frame.
        run.store->CloseStore();
        run.panel->SetActive(true);
        EXPECT_EQ(run.store->Message->text, "");
    }
}

TEST(CoinStore, ACarItemGivesItsCarOnceAndIsNotSoldAgain) {
    Store run(2000);
    EXPECT_TRUE(run.store->VirtualItems[1].ItemButton->interactable);
    // Two taps before the panel refreshes pay once.
    run.Tap(1);
    // The button is greyed out only by the frame below, so the purchase itself must see that the
    // car is owned. Paying twice would leave 400 instead of 1200.
    run.Tap(1);
    EXPECT_EQ(SaveData::Instance()->Coins, 1200);
    EXPECT_TRUE(SaveData::Instance()->Cars[5]);
    run.scene.Frame();
    EXPECT_FALSE(run.store->VirtualItems[1].ItemButton->interactable);

    // A car index outside the save record's cars is a fault of the list and costs nothing.
    run.store->VirtualItems[1].AmountToGive = 40;
    // Calls the purchase directly, since the button no longer takes part once the car is owned.
    // The record has 17 cars, so 0 to 16 are valid and 40 is not.
    run.store->PurchaseVirtualItem(1);
    EXPECT_EQ(SaveData::Instance()->Coins, 1200);
    EXPECT_EQ(run.scene.CountLog(platform::LogLevel::Error,
                                 "Scene data fault: Cars[40] out of range (size 17)"),
              1);
    // The list has two items, so index 9 names none and must be ignored without a charge.
    run.store->PurchaseVirtualItem(9);
    EXPECT_EQ(SaveData::Instance()->Coins, 1200);
}

TEST(CoinStore, ClosingResumesGameTimeAndSoundWhateverCameBefore) {
    Store run(0);
    // Time and sound are both stopped first, so the checks below can tell that closing started
    // them again.
    platform::Time::SetTimeScale(0.0f);
    platform::AudioListener::SetPause(true);
    run.store->CloseStore();
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_FALSE(platform::AudioListener::pause());
    EXPECT_FALSE(run.panel->activeSelf());
}

TEST(CoinStore, AButtonWithoutItsChildrenIsReportedAndTheOtherItemsWork) {
    TestScene scene;
    game::RunSessionBootstrap();
    SaveData::Instance()->Coins = 50;
    GameObject* panel = scene.Make("Store");
    auto* store = panel->AddComponent<KVT_StoreManager>();
    auto* bare = scene.Add<platform::Button>("Bare", panel);
    // The first item has a button with no children; the second is given no button at all, and the
    // frame has to get past both.
    store->VirtualItems = {{"Bare", "Coins", 10, 0, nullptr, bare}, {"None", "Coins", 10, 0}};
    scene.Frame();
    // One report for each of the three children the store looks for: name, price and icon.
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Error,
                                   "Scene data fault: store item button Store/Bare has no child"),
              3);
    // The purchase works although the store has no balance or message label either: 50 - 10 = 40.
    EXPECT_TRUE(bare->Tap());
    EXPECT_EQ(SaveData::Instance()->Coins, 40);
}

TEST(CoinLabel, RefreshesOnRequestAndDoesNothingWithoutALabel) {
    TestScene scene;
    game::RunSessionBootstrap();
    SaveData::Instance()->Coins = 42;
    auto* label = scene.Add<game::StoreManager>("Balance");
    // No label is assigned yet, so this call must return without touching one.
    label->CheckCoins();
    label->coins = scene.Add<platform::Text>("Coins");
    label->CheckCoins();
    EXPECT_EQ(label->coins->text, "42");
}

}  // namespace
