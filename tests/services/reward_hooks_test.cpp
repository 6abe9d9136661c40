/*
 * Checks how claimed daily and timed rewards reach the player's coins, cars, stored counter and
 * save file. The tests fill the reward lists of DailyRewards, move the wall clock to a moment when
 * a claim is due, and claim; the hook component in the scene receives the claim and pays it. The
 * daily tests follow the payment into SaveData, the file on disk and the menu's coin label. A
 * restart is played by building a second engine on the same data folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "menus/kvt_main_menu.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/wall_clock.h"
#include "platform/sdk/daily_rewards.h"
#include "platform/storage/json.h"
#include "platform/storage/player_prefs.h"
#include "platform/storage/storage.h"
#include "platform/ui/text.h"
#include "services/integration_daily_rewards.h"
#include "services/integration_timed_rewards.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/data_folder.h"
#include "support/test_scene.h"

namespace {

using game::SaveData;
using platform::DailyRewards;
using platform::GameObject;
using testing_support::DataFolder;
using testing_support::TestScene;

// 2026-03-10 12:00 UTC.
constexpr std::int64_t kNoon = 1773144000;

TEST(DailyRewardHook, PaysTheAmountAndACarForUnitsThatContainCar) {
    struct Case {
        const char* unit;
        int amount;
        bool car;
    };
    // The search for "Car" minds upper and lower case: "SportsCar" gives the car even with 0
    // coins, while "car" pays 40 coins and no car. The amount is added as it stands, so -30 takes
    // the balance from 100 to 70.
    const Case cases[] = {
        {"Coins", 150, false}, {"Car", 500, true},    {"SportsCar", 0, true},
        {"car", 40, false},    {"Coins", -30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        TestScene scene;
        game::RunSessionBootstrap();
        SaveData::Instance()->Coins = 100;
        DailyRewards::Instance().daily.rewards = {{c.unit, c.amount}};
        // No frame runs between this line and the claim, so the hook has to be listening as soon
        // as it is added.
        scene.Add<game::IntegrationDailyRewards>("Hook");
        // No menu in the scene: the coins are paid and saved all the same.
        platform::WallClock::Set(kNoon);
        ASSERT_TRUE(DailyRewards::Instance().daily.ClaimAvailable());
        EXPECT_EQ(SaveData::Instance()->Coins, 100 + c.amount);
        EXPECT_EQ(SaveData::Instance()->Cars[2], c.car);
        // The test makes no save call of its own, so the new balance can be in the file only if
        // paying also saves.
        const std::optional<std::string> text =
            platform::ReadFile(game::KVT_SaveLoad::GetSavePath());
        EXPECT_EQ(platform::ParseJson(*text)->at("Coins"), 100 + c.amount);
    }
}

TEST(TimedRewardHook, AddsEachClaimToTheStoredCounter) {
    TestScene scene;
    DailyRewards::Instance().timed.rewards = {
        {"Coins", 10, 60}, {"Coins", 20, 60}, {"Gems", 30, 60}};
    scene.Add<game::IntegrationTimedRewards>("Hook");
    platform::WallClock::Set(kNoon);
    // The first look at the timed rewards starts the first wait.
    EXPECT_EQ(DailyRewards::Instance().timed.SecondsUntilClaimable(), 60);
    // Each claim starts the next wait of 60 seconds, so the clock moves to 60, 120 and 180 seconds
    // after noon.
    for (int i = 0; i < 3; ++i) {
        platform::WallClock::Set(kNoon + 60 * (i + 1));
        ASSERT_TRUE(DailyRewards::Instance().timed.ClaimAvailable());
    }
    // One counter takes the amounts whatever their unit: 10 + 20 + 30 = 60, with the gems
    // included.
    EXPECT_EQ(platform::PlayerPrefs::GetInt("MY_REWARD_KEY"), 60);
    EXPECT_EQ(scene.CountLog(platform::LogLevel::Info, "Gems"), 1);
    EXPECT_EQ(scene.CountLog(platform::LogLevel::Info, "30"), 1);
}

// Two engines given the same folder see the same saved files, which is what makes the second one a
// restart.
platform::EngineConfig InFolder(const DataFolder& folder) {
    platform::EngineConfig config;
    config.persistentDataPath = folder.path();
    return config;
}

// The menu scene as far as the daily reward needs it: the menu with its coin label and the
// hook beside it; a second scene to leave the menu for.
struct MenuWithHook {
    TestScene scene;
    game::KVT_MainMenu* menu = nullptr;

    explicit MenuWithHook(const DataFolder& folder) : scene(InFolder(folder)) {
        DailyRewards::Instance().daily.rewards = {{"Coins", 100}, {"Coins", 200}};
        // The builder runs again on each load of the scene, so menu points at the newest menu. It
        // captures this, so the struct must stay where it was built.
        scene.engine().scenes().Register("MainMenu", [this] {
            GameObject* controller = GameObject::Create("MainMenu");
            menu = controller->AddComponent<game::KVT_MainMenu>();
            menu->coins = GameObject::Create("Coins")->AddComponent<platform::Text>();
            // The test reads the label straight after the claim with no frame between, so the
            // label has to be refreshed from this callback.
            controller->AddComponent<game::IntegrationDailyRewards>()->onPaid = [this] {
                menu->UpdateCurrency();
            };
        });
        scene.engine().scenes().Register("PlayerSelection", [] { GameObject::Create("Cars"); });
        platform::WallClock::Set(kNoon);
    }
    // The frame after the request lets the new scene be built and started before the test looks at
    // it.
    void Visit(const char* name) {
        platform::SceneManager::LoadScene(name);
        scene.Frame();
    }
};

TEST(DailyRewardHook, AClaimAfterSeveralMenuVisitsPaysOnceAndNotAgainAfterARestart) {
    DataFolder folder;
    {
        MenuWithHook run(folder);
        for (int visit = 0; visit < 4; ++visit) {
            run.Visit("MainMenu");
            run.Visit("PlayerSelection");
        }
        run.Visit("MainMenu");
        // The menu has been loaded five times. If hooks of left menus stayed subscribed, the count
        // would be 5 and the claim would pay 500 instead of 100.
        EXPECT_EQ(DailyRewards::Instance().daily.subscriberCount(), 1);
        ASSERT_TRUE(DailyRewards::Instance().daily.ClaimAvailable());
        EXPECT_EQ(SaveData::Instance()->Coins, 100);
        EXPECT_EQ(run.menu->coins->text, "100");
    }
    {
        // Only the folder links this run to the first, so the 100 coins and the memory of the
        // claim must come from disk.
        MenuWithHook run(folder);
        platform::WallClock::Set(kNoon + 3600);
        run.Visit("MainMenu");
        EXPECT_EQ(run.menu->coins->text, "100");
        // An hour after the first claim it is still the same day, so nothing is due and the
        // balance stays at 100.
        EXPECT_FALSE(DailyRewards::Instance().daily.ClaimAvailable());
        EXPECT_EQ(SaveData::Instance()->Coins, 100);
        // The next day pays the next prize.
        platform::WallClock::Set(kNoon + 86400);
        ASSERT_TRUE(DailyRewards::Instance().daily.ClaimAvailable());
        // The second entry of the list pays 200 on top of the saved 100, so the position in the
        // list has survived the restart too.
        EXPECT_EQ(run.menu->coins->text, "300");
    }
}

}  // namespace
