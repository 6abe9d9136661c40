/*
 * Reacts to what the car touches and times its flights. The trigger and collision handlers branch
 * on the other object's tag and act at once on the body, the save or GP; what has to wait runs in
 * the sequences EndNitro and EndPoint. Update probes the ground and moves inAir, inBrake and timer
 * from flight to landing, raising the body's drag in the mega ramp mode. ownDrag_ holds the
 * earlier drag from that landing until ReleaseLandingBrake restores it, and is negative the rest
 * of the time.
 */
#include "gameplay/car_collision.h"

#include "gameplay/game_play_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/saturating.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/ui/image.h"
#include "session/game_manager.h"
#include "session/save_data.h"

namespace game {

namespace {

// Surfaces a landing counts on.
constexpr int kLandingLayer = 11;

void PlayOnDirector(GamePlayManager* director, const platform::AudioClip* clip) {
    if (!director)
        return;
    if (auto* speaker = director->GetComponent<platform::AudioSource>())
        speaker->PlayOneShot(clip);
}

}  // namespace

// A Chance of 6 or more loses the level; at 5 or below the revive is left to GP, and without a GP
// nothing happens.
void CarCollision::FailVolumeReached() {
    if (GameManager::Instance().Chance > 5)
        GameManager::Instance().GameLoose(GameManager::kOutOfRevives);
    else if (GP)
        GP->ReviveChance();
}

void CarCollision::ReleaseLandingBrake() {
    inAir = false;
    inBrake = false;
    timer = 0.0f;
    if (ownDrag_ < 0.0f)
        return;
    if (auto* body = GetComponent<platform::RigidBody>())
        body->drag = ownDrag_;
    ownDrag_ = -1.0f;
}

void CarCollision::OnTriggerEnter(platform::Collider& other) {
    platform::GameObject& volume = other.gameObject();
    if (volume.CompareTag("FinishPoint") && !isTrig) {
        isTrig = true;
        // The finish has been reached: a clock that runs out during the finale must not turn the
        // run into a loss (and freeze the dance behind the revive dialog).
        GameManager::Instance().HoldClockAtFinish();
        if (auto* vehicle = GetComponent<platform::VehicleController>())
            vehicle->canControl = false;
        if (auto* body = GetComponent<platform::RigidBody>())
            body->drag = 10.0f;
        partcile = platform::GameObject::Find("Particles");
        if (partcile) {
            if (auto* particles = partcile->GetComponent<platform::ParticleSystem>())
                particles->Play();
        }
        StartSequence(EndPoint());
    } else if (volume.CompareTag("CheckPoint")) {
        // A checkpoint is a parent whose first child marks the respawn placement; the volume is
        // one of its children, possibly that same first child.
        if (platform::Transform* checkpoint = volume.transform().parent()) {
            if (platform::Transform* marker = checkpoint->GetChild(0)) {
                spawnPos = marker->position();
                spawnRot = marker->rotation();
            }
            checkpoint->gameObject().SetActive(false);
        }
        PlayOnDirector(GP, GP ? GP->CPSound : nullptr);
    } else if (volume.CompareTag("GameFail")) {
        FailVolumeReached();
    } else if (volume.CompareTag("Nitro")) {
        tempNitro = &volume;
        // Only the mesh goes now. EndNitro switches the object off 0.6 s later, which leaves the
        // pickup's sound time to play.
        if (auto* mesh = volume.GetComponent<platform::MeshRenderer>())
            mesh->enabled = false;
        if (auto* sound = other.GetComponent<platform::AudioSource>())
            sound->Play();
        // Adds 0.3 only from 0.7 or less, so the bar is not pushed past full: 0.7 becomes 1.0,
        // while 0.8 stays as it is and the pickup is still used up.
        if (GP && GP->nitroBar && GP->nitroBar->fillAmount() <= 0.7f)
            GP->nitroBar->SetFillAmount(GP->nitroBar->fillAmount() + 0.3f);
        // The pickup travels as an argument, so touching another one during the wait, which
        // overwrites tempNitro, does not change which object is switched off.
        StartSequence(EndNitro(tempNitro));
    }
}

void CarCollision::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    if (!other)
        return;
    if (other->CompareTag("Hurdle")) {
        auto* hurdle = other->GetComponent<platform::RigidBody>();
        auto* body = GetComponent<platform::RigidBody>();
        if (hurdle && body) {
            // The push grows with the car's mass: at 1000 it is 30000 along the hurdle's negative
            // right axis, whichever side the car came from.
            hurdle->AddForce(other->transform().right() * (-30.0f * body->mass),
                             platform::ForceMode::Force);
        }
    } else if (other->CompareTag("Coin")) {
        other->SetActive(false);
        // A user level's coins are there to be driven through, not banked.
        SaveData* save = SaveData::Instance();
        if (save && !GameManager::Instance().UserLevel)
            save->Coins = platform::SaturatingAdd(save->Coins, 1);
        PlayOnDirector(GP, GP ? GP->coinSound : nullptr);
    }
}

void CarCollision::Update() {
    hit =
        platform::Physics::Raycast(transform().position(), glm::vec3(0.0f, -1.0f, 0.0f), distance);
    if (!hit) {
        timer += platform::Time::deltaTime();
        // Past 1.1 s the flight counts, and inAir then keeps the sound from starting again until
        // it is cleared.
        if (timer >= 1.1f && !inAir) {
            inAir = true;
            rand = platform::Random::Range(0, static_cast<int>(jumpSounds.size()));
            if (const platform::AudioClip** clip =
                    platform::CheckedAt(jumpSounds, rand, "jumpSounds")) {
                if (auto* speaker = GetComponent<platform::AudioSource>())
                    speaker->PlayOneShot(*clip);
            }
        }
    } else if (hit->collider && hit->collider->gameObject().layer() == kLandingLayer && inAir) {
        // Reached only after a counted flight and over kLandingLayer; ground on another layer
        // leaves inAir set, so the landing is still to come.
        const bool wasBraking = inBrake;
        inAir = false;
        timer = 0.0f;
        if (!wasBraking && GameManager::Instance().MegamRampMode) {
            inBrake = true;
            if (auto* body = GetComponent<platform::RigidBody>()) {
                // A second landing before ReleaseLandingBrake finds the drag already raised;
                // saving it again would lose the car's own value.
                if (ownDrag_ < 0.0f)
                    ownDrag_ = body->drag;
                body->drag = 4.0f;
            }
        }
    }

    if (GameManager::Instance().MegamRampMode && inBrake) {
        auto* vehicle = GetComponent<platform::VehicleController>();
        bool grounded = false;
        if (vehicle) {
            for (platform::WheelCollider* wheel : vehicle->wheels)
                grounded = grounded || (wheel && wheel->isGrounded());
        }
        // The probe can reach the ground before the wheels do. The first wheel down ends inBrake,
        // but the raised drag stays until ReleaseLandingBrake.
        if (grounded) {
            inBrake = false;
            timer = 0.0f;
        }
    }
}

platform::Sequence CarCollision::EndNitro(platform::GameObject* pickup) {
    co_await platform::WaitReal(0.6f);
    pickup->SetActive(false);
}

// With no endPoint set, the car is still hidden once the wait is over.
platform::Sequence CarCollision::EndPoint() {
    co_await platform::WaitReal(1.5f);
    if (endPoint)
        endPoint->SetActive(true);
    // The finale places and shows the car again.
    gameObject().SetActive(false);
}

}  // namespace game
