/*
 * Runs the start countdown as one sequence on game time: a second's wait, four steps a second
 * apart that each start a display's animator and play its sound, then the hand-over of the car to
 * the player.
 */
#include "gameplay/count_down.h"

#include "gameplay/game_play_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/physics/vehicle_controller.h"

namespace game {

void CountDown::StartCounter() {
    StartSequence(Counter());
}

platform::Sequence CountDown::Counter() {
    co_await platform::WaitGame(1.0f);
    auto* speaker = GetComponent<platform::AudioSource>();
    for (int i = 0; i < 4; ++i) {
        // A missing display or sound drops only its own part of the step. The waits still run, so
        // control comes after 1 + 4 x 1 = 5 seconds either way.
        if (platform::GameObject** display = platform::CheckedAt(countDown, i, "countDown")) {
            if (*display) {
                if (auto* animator = (*display)->GetComponent<platform::Animator>())
                    animator->enabled = true;
            }
        }
        if (const platform::AudioClip** clip = platform::CheckedAt(sound, i, "sound")) {
            if (speaker)
                speaker->PlayOneShot(*clip);
        }
        co_await platform::WaitGame(1.0f);
    }
    auto* director = GetComponent<GamePlayManager>();
    if (director && director->PlayerCar) {
        if (auto* vehicle = director->PlayerCar->GetComponent<platform::VehicleController>())
            vehicle->canControl = true;
    }
}

}  // namespace game
