/*
 * Hands the playback speed to the animator once, at start, and answers a hit by the car with one
 * sideways impulse.
 */
#include "gameplay/props_work.h"

#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collision.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"

namespace game {

void PropsWork::Start() {
    if (auto* animator = GetComponent<platform::Animator>())
        animator->speed = animSpeed;
}

void PropsWork::OnCollisionEnter(const platform::Collision& collision) {
    platform::GameObject* other = collision.gameObject;
    if (!other || !other->CompareTag("Player"))
        return;
    platform::RigidBody* car = collision.rigidbody;
    // The collision may carry no body, so the tagged object is asked next.
    if (!car)
        car = other->GetComponent<platform::RigidBody>();
    if (!car)
        return;
    // Multiplying by mass makes the speed change the same for any car: 1000 kg and force 5 give
    // 5000 N s, thus 5 m/s.
    car->AddForce(other->transform().right() * -(car->mass * force), platform::ForceMode::Impulse);
}

}  // namespace game
