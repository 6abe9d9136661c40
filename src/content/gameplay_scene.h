#pragma once

#include <vector>

#include "platform/core/game_object.h"

namespace game {

class Autopilot;
class CameraRig;
class DrivingHud;
class DrivingKeys;
class GamePlayManager;
class GameContent;
class KVT_GameController;
struct LevelFile;
struct Volume;

// What the builder made, for tests and tools; every pointer belongs to the scene.
struct GamePlaySceneObjects {
    platform::GameObject* controllerObject = nullptr;
    KVT_GameController* controller = nullptr;
    GamePlayManager* director = nullptr;
    Autopilot* autopilot = nullptr;
    platform::GameObject* level = nullptr;
    std::vector<platform::GameObject*> cars;
    platform::GameObject* finale = nullptr;
    // Under the director's start-of-play object; follows the chosen car.
    platform::GameObject* chaseCamera = nullptr;
    // The driving read-outs, the driving keys and the camera views; live while play is on.
    DrivingHud* dashboard = nullptr;
    DrivingKeys* keys = nullptr;
    CameraRig* cameraRig = nullptr;
};

// Builds the gameplay scene for the session's level (GameManager::CurrentLevel) and car: the
// controller object tagged "GameController" with the level controller (every level of the
// catalogue, the played one with its geometry), the director, the countdown and the autopilot;
// one car per catalogue car; the played level's geometry, volumes and pickups; the intro cut
// scenes, the finale, the vehicle camera, the HUD and the dialogs. Meant to run inside a scene
// build (SceneManager::LoadScene("GamePlay")), which awakes everything once it returns.
// `levelGeometry` is the played level's geometry when an earlier build step made it already
// (BuildLevelGeometry), so a loading screen can show the two parts of the work apart.
GamePlaySceneObjects BuildGamePlayScene(GameContent& content,
                                        platform::GameObject* levelGeometry = nullptr);

// The route map's dots under `map`, fitted to `level`: the route, the HUD's gates and finish,
// the next gate and the car (the last two handed to the HUD, which moves them).
void MakeRouteMapDots(platform::GameObject* map, DrivingHud& hud, const LevelFile& level);

// An objective's finish gate "Finish<number>" under `level`: the trigger tagged "FinishPoint"
// in its gate's look.
platform::GameObject* MakeFinishGate(const Volume& finish, int number, platform::GameObject* level);

// Makes one level's geometry, volumes and pickups under a new root object "Level<number>".
platform::GameObject* BuildLevelGeometry(const LevelFile& level, GameContent& content);

}  // namespace game
