#include "gameplay/driving_keys.h"

#include "gameplay/camera_rig.h"
#include "gameplay/car_collision.h"
#include "level/kvt_game_controller.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/vehicle_controller.h"
#include "session/game_manager.h"

namespace game {

namespace {

// True once, on the frame the key goes down.
bool Pressed(platform::KeyCode key, bool& held) {
    const bool down = platform::Input::GetKey(key);
    const bool pressed = down && !held;
    held = down;
    return pressed;
}

}  // namespace

bool DrivingKeys::RespawnAllowed() const {
    return rules && car && car->canControl && platform::Time::timeScale() > 0.0f &&
           !GameManager::Instance().GameStatus.has_value();
}

// A key already down when play starts (still held from the last level) waits to be pressed again.
void DrivingKeys::OnEnable() {
    restartHeld_ = platform::Input::GetKey(platform::KeyCode::R);
    respawnHeld_ = platform::Input::GetKey(platform::KeyCode::Backspace);
    cameraHeld_ = platform::Input::GetKey(platform::KeyCode::C);
}

void DrivingKeys::Update() {
    // The reload happens at the next frame; one request is enough.
    if (Pressed(platform::KeyCode::R, restartHeld_) && controller && !restarted_) {
        restarted_ = true;
        controller->RetryLevel();
    }
    if (Pressed(platform::KeyCode::Backspace, respawnHeld_) && RespawnAllowed())
        rules->FailVolumeReached();
    if (Pressed(platform::KeyCode::C, cameraHeld_) && camera)
        camera->Next();
}

}  // namespace game
