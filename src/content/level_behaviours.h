#pragma once

namespace platform {
class GameObject;
}  // namespace platform

namespace game {

class GamePlayManager;
class GameTutorial;
struct LevelFile;

// The small behaviours a level file asks for beyond its geometry, made by the gameplay scene's
// builder inside its scene build.

// Coins drawn toward the car. They go under `startOfPlay`, the object the director shows once
// the car is placed: a magnet coin looks for the car when it first becomes active.
void BuildMagnetCoins(const LevelFile& level, platform::GameObject* startOfPlay);

// Swinging hammers and spinning windmills under the level's root.
void BuildMovingProps(const LevelFile& level, platform::GameObject* root);

// The tutorial's messages on the HUD and its step volumes under the level's root; nullptr when
// the level has no tutorial.
GameTutorial* BuildTutorial(const LevelFile& level, platform::GameObject* root,
                            platform::GameObject* hud, GamePlayManager* director);

// The free-driving level's count-up clock on the HUD.
void BuildCountUpClock(platform::GameObject* hud);

}  // namespace game
