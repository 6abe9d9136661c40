#pragma once

#include "platform/core/behaviour.h"

namespace platform {
class GameObject;
class VehicleController;
}  // namespace platform

namespace game {

class CameraRig;
class CarCollision;
class GamePlayManager;
class KVT_GameController;

// The driving keys beside the pedals: restart (the level's retry command), respawn (what a fail
// volume does: a free revive back at the last checkpoint, or the level lost with none left),
// the next camera and the nitro (what the NOS button does, while that button is shown and
// ready). Each acts once when its key goes down. It lives on the object the director shows when
// play starts; respawn waits for the car to answer to the player and for the game to run (not
// paused, not over). While a dialog is up on the level's canvas the keys belong to it.
class DrivingKeys : public platform::Behaviour {
  public:
    KVT_GameController* controller = nullptr;
    CarCollision* rules = nullptr;
    platform::VehicleController* car = nullptr;
    CameraRig* camera = nullptr;
    GamePlayManager* director = nullptr;
    // The level's canvas, where its dialogs open.
    platform::GameObject* canvas = nullptr;

    void OnEnable() override;
    void Update() override;

  private:
    bool RespawnAllowed() const;
    void Nitro();

    bool restartHeld_ = false;
    bool respawnHeld_ = false;
    bool cameraHeld_ = false;
    bool nitroHeld_ = false;
    bool restarted_ = false;
};

}  // namespace game
