/*
 * Builds a small car selection scene for tests and offers the few operations they share. The
 * constructor creates and wires the widgets and one catalogue record per CarSpec but does not run
 * the screen's start-up, which leaves room to adjust the screen, the session or the save file
 * first. Open then installs a save record and runs the first frame, after which ShownModel and the
 * exposed widgets tell what the screen did.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "menus/kvt_player_selection.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"
#include "session/save_data.h"
#include "support/test_scene.h"

namespace screens_test {

// A default car has every bar at half, since the screen shows attributes out of 100, and costs
// nothing.
struct CarSpec {
    int strength = 50, speed = 50, combo = 50, stamina = 50;
    int price = 0;
};

// The car selection scene made in code: the widgets, a display model and name picture per car
// of `cars`, two entrance tweens and the controller. Scenes "MainMenu" and "LevelSelection"
// exist with one marker object each.
struct PlayerSelectionWorld {
    // The car records keep pointers to these sprites. A deque leaves its elements in place when it
    // grows at the end, where a vector could move them. Being declared before `scene`, it is also
    // destroyed after it, so the sprites outlive the widgets that show them.
    std::deque<platform::Sprite> names;
    testing_support::TestScene scene;
    game::KVT_PlayerSelection* screen = nullptr;
    platform::Text* priceLabel = nullptr;
    platform::Button* buy = nullptr;

    explicit PlayerSelectionWorld(const std::vector<CarSpec>& cars) {
        scene.engine().scenes().Register("MainMenu",
                                         [] { platform::GameObject::Create("menu-screen"); });
        scene.engine().scenes().Register("LevelSelection",
                                         [] { platform::GameObject::Create("level-screen"); });
        scene.engine().BeginBuild();
        screen = scene.Add<game::KVT_PlayerSelection>("PlayerSelectionController");
        game::KVT_PlayerSelection& s = *screen;
        game::Selection_Elements& ui = s.Selection_UI;
        ui.LoadingScreen = scene.Make("LoadingScreen");
        ui.FillBar = scene.Add<platform::Slider>("FillBar", ui.LoadingScreen);
        ui.Strength_Bar = scene.Add<platform::Image>("Strength");
        ui.Speed_Bar = scene.Add<platform::Image>("Speed");
        ui.Combo_Bar = scene.Add<platform::Image>("Combo");
        ui.Stamina_Bar = scene.Add<platform::Image>("Stamina");
        ui.PlayBtn = scene.Add<platform::Button>("Play");
        ui.NextBtn = scene.Make("Next");
        ui.PrevBtn = scene.Make("Prev");
        s.carName = scene.Add<platform::Image>("CarName");
        buy = scene.Add<platform::Button>("Buy");
        // The screen's BuyBtn and `buy` are the same object: the first is used to show or hide it,
        // the second to read whether it can be pressed.
        s.BuyBtn = &buy->gameObject();
        priceLabel = scene.Add<platform::Text>("Price", s.BuyBtn);
        s.coins = scene.Add<platform::Text>("Coins");
        s.players = scene.Make("Players");
        for (const char* name : {"Title", "Panel"}) {
            platform::GameObject* o = scene.Make(name);
            o->AddComponent<platform::Tween>();
            s.tweenObj.push_back(o);
        }
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const CarSpec& c = cars[i];
            names.push_back({"car-name-" + std::to_string(i), {200.0f + i, 40.0f}});
            game::PlayerAttributes record;
            record.Name = "Car " + std::to_string(i);
            // Models are children of `players`, so the whole display can be hidden at once while
            // each model keeps its own active flag.
            record.PlayerObject = scene.Make("Model" + std::to_string(i), s.players);
            record.Strength = c.strength;
            record.Speed = c.speed;
            record.Combo = c.combo;
            record.Stamina = c.stamina;
            record.Price = c.price;
            // Must follow the push_back above, so that back() is this car's sprite; names[i] and
            // Players[i] then describe the same car.
            record.name = &names.back();
            s.Players.push_back(record);
        }
        scene.engine().EndBuild();
    }

    // Installs `record` as the live save record of a session already started, then runs the
    // screen's start-up.
    void Open(const game::SaveData& record) {
        // Both the flag and the record have to be set before the frame, because start-up reads
        // them. The record is copied, so later changes show in SaveData::Instance() and not in the
        // caller's object.
        game::GameManager::Instance().Initialized = true;
        game::SaveData::SetInstance(std::make_unique<game::SaveData>(record));
        scene.Frame();
    }

    // The index of the only visible display model, -1 when none or several are.
    int ShownModel() const {
        int shown = -1;
        for (std::size_t i = 0; i < screen->Players.size(); ++i) {
            if (screen->Players[i].PlayerObject->activeSelf()) {
                // A second visible model settles the answer: with models 1 and 3 active, `shown`
                // is 1 when 3 is reached, and the result is -1.
                if (shown >= 0)
                    return -1;
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
};

}  // namespace screens_test
