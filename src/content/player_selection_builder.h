#pragma once

#include <vector>

#include "content/screen_flow.h"

namespace platform {
class Button;
class SceneRegistry;
}  // namespace platform

namespace game {

class GameContent;
class KVT_PlayerSelection;

// What the builder made, for tests and tools; every pointer belongs to the scene.
struct PlayerSelectionSceneObjects {
    KVT_PlayerSelection* screen = nullptr;
    platform::Button* previous = nullptr;
    platform::Button* next = nullptr;
    platform::Button* buy = nullptr;
    platform::Button* play = nullptr;
    platform::Button* back = nullptr;
    platform::Button* soundOn = nullptr;
    platform::Button* soundOff = nullptr;
    platform::Button* rateUs = nullptr;
    platform::Button* exit = nullptr;
};

// The flow section of the car selection from the content folder; a refused file is logged and
// the flow main menu, car selection, level selection used.
ScreenFlow ReadPlayerSelectionFlow();

// The car selection scene: the controller with its authored values, one car record and display
// model per car of the catalogue (attributes, price, name picture, colour), the four bars, the
// arrows, buy and play buttons, coin label, sound, rate-us, exit and back buttons, the entrance
// tweens and the loading screen. Meant to run inside a scene build.
PlayerSelectionSceneObjects BuildPlayerSelectionScene(const ScreenFlow& flow, GameContent& content);

// Registers "PlayerSelection", built in two steps: reading the content, then the scene.
void RegisterPlayerSelectionScene(platform::SceneRegistry& registry);

}  // namespace game
