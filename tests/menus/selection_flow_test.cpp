#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "gameplay/game_play_manager.h"
#include "level/kvt_game_controller.h"
#include "menus/kvt_level_selection.h"
#include "menus/kvt_player_selection.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace {

using game::GameManager;
using game::SaveData;
using platform::GameObject;
using platform::SceneManager;
using testing_support::TestScene;

// The game's real scenes from the shipped content, played through their buttons the way a
// player taps them.
class SelectionFlow : public ::testing::Test {
  protected:
    void SetUp() override { game::RegisterGameScenes(scene.engine().scenes()); }

    // A save file on disk as a earlier run left it; the first screen's bootstrap reads it.
    void SaveOnDisk(const SaveData& record) {
        SaveData::SetInstance(std::make_unique<SaveData>(record));
        game::KVT_SaveLoad::SaveProgress();
        SaveData::SetInstance(nullptr);
    }

    void Open(const char* sceneName) {
        SceneManager::LoadScene(sceneName);
        scene.Frame();
        scene.Frame();
        ASSERT_EQ(SceneManager::GetActiveScene().name, sceneName);
    }

    void Tap(const char* name) {
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << "no active " << name;
        platform::Button* button = o->GetComponent<platform::Button>();
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->Tap()) << name << " did not take the tap";
    }

    template <class T>
    T* Controller(const char* name) {
        GameObject* o = GameObject::Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Frames until `target` is the active scene; the loading bar's readings before the switch.
    std::vector<float> LoadInto(const char* target, const std::function<float()>& bar) {
        std::vector<float> readings;
        const std::string from = SceneManager::GetActiveScene().name;
        for (int frame = 0; frame < 600 && SceneManager::GetActiveScene().name == from; ++frame) {
            scene.Frame();
            if (SceneManager::GetActiveScene().name == from)
                readings.push_back(bar());
        }
        EXPECT_EQ(SceneManager::GetActiveScene().name, target);
        return readings;
    }

    // How many different part-full readings the bar went through before it read full.
    static int Stages(const std::vector<float>& bar) {
        std::vector<float> seen;
        for (float f : bar) {
            if (f > 0.0f && f < 0.9f && std::find(seen.begin(), seen.end(), f) == seen.end())
                seen.push_back(f);
        }
        return !bar.empty() && bar.back() == 1.0f ? static_cast<int>(seen.size()) : 0;
    }

    TestScene scene;
};

// From the car selection: buy the third car, drive on with it, choose career level 1 under the
// third sky, and land in the gameplay scene with that choice; the purchase is in the file.
TEST_F(SelectionFlow, BuyACarThenChooseALevelAndSkyAndLandInTheGameplayScene) {
    SaveData start;
    start.Coins = 1600;
    SaveOnDisk(start);
    Open("PlayerSelection");
    auto* cars = Controller<game::KVT_PlayerSelection>("PlayerSelectionController");
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->Players.size(), game::GameContent::Instance().cars.size());

    Tap("Next");
    Tap("Next");
    ASSERT_EQ(cars->current, 2);
    EXPECT_FALSE(cars->Selection_UI.PlayBtn->interactable);
    Tap("Buy");
    Tap("Play");
    auto file = platform::ParseJson(platform::ReadFile(game::KVT_SaveLoad::GetSavePath()).value());
    ASSERT_TRUE(file);
    EXPECT_TRUE((*file)["Cars"][2].get<bool>());
    EXPECT_EQ((*file)["Coins"].get<int>(), 100);
    EXPECT_EQ((*file)["currentCar"].get<int>(), 2);
    platform::Slider* carBar = cars->Selection_UI.FillBar;
    EXPECT_GE(Stages(LoadInto("LevelSelection", [carBar] { return carBar->value(); })), 1);

    scene.Frame();
    auto* levels = Controller<game::KVT_LevelSelection>("LevelSelectionController");
    ASSERT_NE(levels, nullptr);
    Tap("Career");
    Tap("1");
    Tap("Evening");
    platform::Image* levelBar = levels->FillBar;
    // The catalogue is in memory already; the level's geometry and then the rest of the scene
    // each move the bar.
    EXPECT_GE(Stages(LoadInto("GamePlay", [levelBar] { return levelBar->fillAmount(); })), 2);

    GameManager& session = GameManager::Instance();
    EXPECT_EQ(session.CurrentLevel, 1);
    EXPECT_FALSE(session.SpecialMode || session.MegamRampMode || session.TimeTrialMode);
    EXPECT_EQ(session.skyIndex, 2);
    EXPECT_EQ(session.CurrentPlayer, 2);
    scene.Frame();
    GameObject* holder = GameObject::FindWithTag("GameController");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetComponent<game::KVT_GameController>()->currentLevel, 1);
}

// Every open mode reaches the gameplay scene with its global level number and flags, on the
// shipped levels.
TEST_F(SelectionFlow, EveryOpenModeReachesTheGameplaySceneWithItsLevelAndFlags) {
    struct Case {
        const char* mode;
        int level;
        bool special, mega, time;
    };
    const Case cases[] = {{"Career", 1, false, false, false},
                          {"Special", 36, true, false, false},
                          {"MegaRamp", 21, false, true, false},
                          {"Time", 1, false, false, true},
                          {"Free", 96, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TestScene fresh;
        game::RegisterGameScenes(fresh.engine().scenes());
        SaveData progress;
        progress.Level = progress.LevelSpecial = progress.LevelMegaRamp = 5;
        SaveData::SetInstance(std::make_unique<SaveData>(progress));
        game::KVT_SaveLoad::SaveProgress();
        SaveData::SetInstance(nullptr);

        SceneManager::LoadScene("LevelSelection");
        fresh.Frame();
        fresh.Frame();
        ASSERT_EQ(SceneManager::GetActiveScene().name, "LevelSelection");
        auto tap = [](const char* name) {
            GameObject* o = GameObject::Find(name);
            ASSERT_NE(o, nullptr) << name;
            ASSERT_TRUE(o->GetComponent<platform::Button>()->Tap()) << name;
        };
        tap(c.mode);
        if (std::string(c.mode) != "Free")
            tap("1");
        tap("Night");
        for (int frame = 0; frame < 600 && SceneManager::GetActiveScene().name != "GamePlay";
             ++frame)
            fresh.Frame();
        ASSERT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
        fresh.Frame();
        GameManager& session = GameManager::Instance();
        EXPECT_EQ(session.CurrentLevel, c.level);
        EXPECT_EQ(session.SpecialMode, c.special);
        EXPECT_EQ(session.MegamRampMode, c.mega);
        EXPECT_EQ(session.TimeTrialMode, c.time);
        EXPECT_EQ(session.skyIndex, 4);
        GameObject* holder = GameObject::FindWithTag("GameController");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->GetComponent<game::KVT_GameController>()->currentLevel, c.level);
    }
}

}  // namespace
