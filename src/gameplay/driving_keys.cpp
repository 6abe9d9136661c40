#include "gameplay/driving_keys.h"

#include "gameplay/camera_rig.h"
#include "gameplay/car_collision.h"
#include "gameplay/game_play_manager.h"
#include "level/kvt_game_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/ui/button.h"
#include "platform/ui/top_dialog.h"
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
    nitroHeld_ = platform::Input::GetKey(platform::KeyCode::Space);
}

// The key is the button's own command, guarded as the button is: shown and ready. It does not
// tap the button, so a recorded run keeps the key alone and plays it back once.
void DrivingKeys::Nitro() {
    if (!director)
        return;
    for (platform::GameObject* holder : director->nitroBtn) {
        auto* button = holder ? holder->GetComponent<platform::Button>() : nullptr;
        if (button && button->interactable && holder->activeInHierarchy()) {
            director->NOS();
            return;
        }
    }
}

void DrivingKeys::Update() {
    const bool restart = Pressed(platform::KeyCode::R, restartHeld_);
    const bool respawn = Pressed(platform::KeyCode::Backspace, respawnHeld_);
    const bool nextCamera = Pressed(platform::KeyCode::C, cameraHeld_);
    const bool nitro = Pressed(platform::KeyCode::Space, nitroHeld_);
    // A key pressed over a dialog is the dialog's (it is still counted as down, so it does
    // not act later when the dialog closes).
    if (canvas && platform::TopDialog(*canvas))
        return;
    // The reload happens at the next frame; one request is enough.
    if (restart && controller && !restarted_) {
        restarted_ = true;
        controller->RetryLevel();
    }
    if (respawn && RespawnAllowed())
        rules->FailVolumeReached();
    if (nextCamera && camera)
        camera->Next();
    if (nitro)
        Nitro();
}

}  // namespace game
