/*
 * Speeds up a non-kinematic body entering the trigger along the pad's forward axis, up to a cap,
 * and plays a sound only when speed was added.
 */
#include "gameplay/boost_pad.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"

namespace game {

void BoostPad::OnTriggerEnter(platform::Collider& other) {
    platform::RigidBody* body = other.attachedRigidbody();
    if (!body || body->isKinematic)
        return;
    const glm::vec3 along = transform().forward();
    const float now = glm::dot(body->velocity(), along);
    // With the defaults, a body at 35 m/s is held to 40 and gains 5, not 8.
    const float wanted = std::min(now + boost, maxSpeed);
    if (wanted <= now)
        return;
    body->AddForce(along * (wanted - now), platform::ForceMode::VelocityChange);
    if (auto* sound = GetComponent<platform::AudioSource>())
        sound->PlayOneShot(sound->clip);
}

}  // namespace game
