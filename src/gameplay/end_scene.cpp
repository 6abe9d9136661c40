/*
 * Sets up the finale in one pass at start: it triggers a random dance, stands the player's car at
 * its spot and hides the HUD and the vehicle camera. A sequence then waits out the dance and
 * reports to the session.
 */
#include "gameplay/end_scene.h"

#include <array>

#include "gameplay/game_play_manager.h"
#include "platform/core/animator.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/physics/vehicle_camera.h"
#include "session/game_manager.h"

namespace game {

namespace {

// The draw in Start takes its range from this list's size, so a name added here also needs a
// trigger in the driver's Animator.
constexpr std::array<const char*, 3> kDances = {"HipHop", "Macarena", "Snake"};

}  // namespace

void EndScene::Start() {
    randVal = platform::Random::Range(0, static_cast<int>(kDances.size()));
    if (driver) {
        if (auto* animator = driver->GetComponent<platform::Animator>())
            animator->SetTrigger(kDances[static_cast<std::size_t>(randVal)]);
    }

    if (GP) {
        const int player = GameManager::Instance().CurrentPlayer;
        // With no car at this index, the director's current PlayerCar is used instead.
        if (platform::GameObject** car = platform::CheckedAt(GP->cars, player, "cars"))
            GP->PlayerCar = *car;
        // The contact rules hid the car a moment before; it comes back at rest, still without
        // player input and with the finish's drag.
        if (platform::GameObject* car = GP->PlayerCar) {
            // Moved before it is shown, so the car does not appear where it was hidden. Without a
            // spawn point it returns at that old place.
            if (spawnPoint) {
                car->transform().SetPosition(spawnPoint->position());
                car->transform().SetRotation(spawnPoint->rotation());
            }
            car->SetActive(true);
        }
    }

    for (platform::GameObject* part : GameUI) {
        if (part)
            part->SetActive(false);
    }

    if (rccCam) {
        if (auto* camera = rccCam->GetComponent<platform::VehicleCamera>())
            camera->TPSAutoFocus = false;
        rccCam->SetActive(false);
    }

    StartSequence(EndDance());
}

platform::Sequence EndScene::EndDance() {
    // Game time, so the report waits while the game is paused.
    co_await platform::WaitGame(4.5f);
    GameManager::Instance().TaskComplete();
}

}  // namespace game
