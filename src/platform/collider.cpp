/*
 * Ties a collider to the physics world that was current when it was built: it joins that world on
 * enable and leaves it on disable, on destroy and in the destructor.
 */
#include "platform/collider.h"

#include "platform/engine.h"
#include "platform/physics_bullet.h"
#include "platform/physics_world.h"

namespace platform {

Collider::Collider()
    : world_(&Engine::Current().physics()), state_(std::make_unique<ColliderState>(*this)) {
    // The post-increment gives each collider of a world its own number, rising in order of
    // creation.
    state_->serial = world_->state().nextSerial++;
}

Collider::~Collider() {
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
    // The change is only queued here, and a call that changes nothing returns before this.
    world_->state().Queue(*state_);
}

RigidBody* Collider::attachedRigidbody() const {
    return state_->body ? state_->body->owner : nullptr;
}

}  // namespace platform
