/*
 * A trigger contact identifies the car, and from then on a per-frame box test decides whether it
 * has arrived. Inside the box the tutorial first hears that the step was reached, then the
 * condition is tested. Once it has held, done_ latches and the box is no longer consulted.
 */
#include "gameplay/tutorial_trigger.h"

#include <cmath>

#include <glm/glm.hpp>

#include "gameplay/game_play_manager.h"
#include "gameplay/game_tutorial.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace game {

void TutorialTrigger::Start() {
    volume_ = GetComponent<platform::BoxCollider>();
}

void TutorialTrigger::OnTriggerEnter(platform::Collider& other) {
    // The car's shell may sit on a child of the car; the tag is on the body's object.
    platform::GameObject* car = &other.gameObject();
    // Walks up from the touching collider to the first tagged ancestor; other objects leave car_
    // as it was.
    for (platform::Transform* t = &car->transform(); t; t = t->parent()) {
        if (t->gameObject().CompareTag("Player")) {
            car_ = &t->gameObject();
            return;
        }
    }
}

bool TutorialTrigger::Contains(platform::GameObject& car) const {
    if (!volume_)
        return false;
    // In the box's own space a turned volume becomes axis-aligned: a size of 4 along x accepts
    // local offsets from -2 to 2.
    const glm::vec3 local =
        transform().InverseTransformPoint(car.transform().position()) - volume_->center;
    const glm::vec3 half = volume_->size * 0.5f;
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y &&
           std::abs(local.z) <= half.z;
}

void TutorialTrigger::Update() {
    if (!car_ || !tutorial)
        return;
    // car_ is kept after the car leaves, so a later return is noticed too.
    if (!done_ && car_->activeInHierarchy() && Contains(*car_)) {
        tutorial->Reached(step);
        done_ = ConditionHolds(*car_);
    }
    if (done_)
        tutorial->ShowInstruction(step);
}

bool TutorialTrigger::ConditionHolds(platform::GameObject& car) const {
    if (maxSpeedKmh >= 0.0f) {
        auto* body = car.GetComponent<platform::RigidBody>();
        // Velocity is in m/s: 10 m/s counts as 36 km/h. A car without a body fails a step with a
        // speed limit.
        if (!body || glm::length(body->velocity()) * 3.6f > maxSpeedKmh)
            return false;
    }
    // Without a director a nitro step cannot be completed.
    return !needsNitro || (GP && GP->useNitro);
}

}  // namespace game
