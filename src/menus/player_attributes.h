#pragma once

#include <string>

namespace platform {
class GameObject;
struct Sprite;
}  // namespace platform

namespace game {

// One car of the car selection screen's catalogue, by car index.
struct PlayerAttributes {
    std::string Name;
    std::string Info;
    // The car's display model on the selection screen.
    platform::GameObject* PlayerObject = nullptr;
    // Attribute values, 0 to 100; each fills its bar by value / 100.
    int Strength = 0;
    int Speed = 0;
    int Combo = 0;
    int Stamina = 0;
    // Set by the screen each time the car is shown: true while it is not owned.
    bool Locked = true;
    // Not read: owning a car does not depend on level progress.
    int LevelRequired = 0;
    // Coins.
    int Price = 0;
    // How it drives, shown under the bars: the top speed the engine pulls to and the time
    // from standing to 100 km/h at full throttle on the flat.
    float TopSpeedKmh = 0.0f;
    float ZeroTo100Seconds = 0.0f;
    // The car's name picture.
    const platform::Sprite* name = nullptr;
};

}  // namespace game
