#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace game {

class GamePlayManager;

// The finale after the finish: on the object that the contact rules show 1.5 s after the
// finish. The car stands at a fixed spot, the driver figure dances one of three dances, the
// driving HUD and the vehicle camera are put away (the finale has a camera of its own), and
// 4.5 game seconds later the objective is reported done. It runs once per scene.
class EndScene : public platform::Behaviour {
  public:
    GamePlayManager* GP = nullptr;
    // Carries the VehicleCamera.
    platform::GameObject* rccCam = nullptr;
    // Where the car stands during the dance (world position and rotation).
    platform::Transform* spawnPoint = nullptr;
    // The driver figure; its Animator has the triggers "HipHop", "Macarena" and "Snake".
    platform::GameObject* driver = nullptr;
    // HUD parts hidden for the finale; nothing shows them again.
    std::vector<platform::GameObject*> GameUI;

    void Start() override;

  private:
    platform::Sequence EndDance();

    // The dance picked, 0 to 2.
    int randVal = 0;
};

}  // namespace game
