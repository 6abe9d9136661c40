/*
 * Links a collider to the world found at its construction: the engine's callbacks add or remove
 * its state directly, while SetEnabled only queues it.
 */
#include "platform/physics/collider.h"

#include "platform/core/service_registry.h"
#include "platform/physics/physics_bullet.h"
#include "platform/physics/physics_world.h"

namespace platform {

Collider::Collider()
    : world_(&Service<PhysicsWorld>()), state_(std::make_unique<ColliderState>(*this)) {
    // Post-increment: a world's first collider gets serial 1, the next 2.
    state_->serial = world_->state().nextSerial++;
}

Collider::~Collider() {
    // Needs `state_` still alive; members are destroyed after this body.
    world_->state().RemoveCollider(*state_);
}

void Collider::EngineEnable() {
    world_->state().AddCollider(*state_);
}

void Collider::EngineDisable() {
    world_->state().RemoveCollider(*state_);
}

void Collider::EngineDestroy() {
    world_->state().RemoveCollider(*state_);
}

void Collider::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    world_->state().Queue(*state_);
}

RigidBody* Collider::attachedRigidbody() const {
    return state_->body ? state_->body->owner : nullptr;
}

}  // namespace platform
