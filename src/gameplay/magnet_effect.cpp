/*
 * Finds the car once at start, then pushes its own body toward it by a force taken from the
 * distance vector itself.
 */
#include "gameplay/magnet_effect.h"

#include <glm/glm.hpp>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"

namespace game {

void MagnetEffect::Start() {
    if (platform::GameObject* car = platform::GameObject::FindWithTag("Player"))
        player = &car->transform();
    body_ = GetComponent<platform::RigidBody>();
}

void MagnetEffect::Update() {
    if (!player)
        return;
    const glm::vec3 toCar = player->position() - transform().position();
    distance = glm::length(toCar);
    // toCar is left unnormalised, so its length sets the pull: 300 N at 10 m, 900 N at 30 m.
    if (distance <= kRange && body_)
        body_->AddForce(toCar * kPullPerMetre, platform::ForceMode::Force);
}

}  // namespace game
