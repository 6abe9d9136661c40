/*
 * Gives game code control over the velocity of one Bullet body and the forces on it, through a
 * BodyState that this component owns and the physics world works on. Enabling adds that state to
 * the world; disabling, destroying and the destructor take it out. Writes share one order: refuse
 * non-finite or kinematic cases, sync the public fields into Bullet, change the body, wake it and
 * list it with the world. Velocities can also be set outside the world, while forces and torques
 * are dropped there.
 */
#include "platform/physics/rigid_body.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/physics/physics_bullet.h"
#include "platform/physics/physics_world.h"

namespace platform {

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True means the caller must drop the value: one NaN or infinite component would spread through
// the body's velocity and pose.
bool Refuse(const RigidBody& rb, glm::vec3 v, const char* what) {
    if (Finite(v))
        return false;
    Log::Error("RigidBody on " + rb.gameObject().Path() + ": ignored a " + what +
               " that is not finite");
    return true;
}

}  // namespace

RigidBody::RigidBody()
    : world_(&Service<PhysicsWorld>()), state_(std::make_unique<BodyState>(*this)) {}

RigidBody::~RigidBody() {
    // Has to run before state_ is freed, because the world was handed a reference to it.
    world_->state().RemoveBody(*state_);
}

void RigidBody::EngineEnable() {
    world_->state().AddBody(*state_);
}

void RigidBody::EngineDisable() {
    world_->state().RemoveBody(*state_);
}

void RigidBody::EngineDestroy() {
    world_->state().RemoveBody(*state_);
}

glm::vec3 RigidBody::velocity() const {
    return ToGlm(state_->body->getLinearVelocity());
}

void RigidBody::SetVelocity(glm::vec3 v) {
    if (Refuse(*this, v, "velocity") || isKinematic)
        return;
    world_->state().SyncFields(*state_);
    btRigidBody& body = *state_->body;
    // setLinearVelocity does not apply the linear factor itself, so frozen axes are masked here: a
    // factor of (1, 0, 1) turns (3, 4, 5) into (3, 0, 5).
    body.setLinearVelocity(ToBt(v) * body.getLinearFactor());
    if (state_->inWorld) {
        body.activate();
        world_->state().List(*state_);
    }
}

glm::vec3 RigidBody::angularVelocity() const {
    return ToGlm(state_->body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(glm::vec3 w) {
    if (Refuse(*this, w, "angular velocity") || isKinematic)
        return;
    world_->state().SyncFields(*state_);
    btRigidBody& body = *state_->body;
    body.setAngularVelocity(ToBt(w) * body.getAngularFactor());
    if (state_->inWorld) {
        body.activate();
        world_->state().List(*state_);
    }
}

void RigidBody::AddForce(glm::vec3 force, ForceMode mode) {
    if (Refuse(*this, force, "force") || isKinematic || !state_->inWorld)
        return;
    // Freezes and mass set since the last step apply to this force already.
    world_->state().SyncFields(*state_);
    btRigidBody& body = *state_->body;
    body.activate();
    world_->state().List(*state_);
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies forces by the inverse mass, so scaling by the mass first cancels
            // it: at 2 kg, an acceleration of 3 becomes a force of 6.
            body.applyCentralForce(f * (1.0f / body.getInvMass()));
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Mass plays no part here, and the factor keeps a frozen axis from gaining speed.
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
}

void RigidBody::AddTorque(glm::vec3 torque, ForceMode mode) {
    if (Refuse(*this, torque, "torque") || isKinematic || !state_->inWorld)
        return;
    world_->state().SyncFields(*state_);
    btRigidBody& body = *state_->body;
    body.activate();
    world_->state().List(*state_);
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Torque = I * alpha, with the world inertia tensor.
            body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
}

void RigidBody::AddRelativeTorque(glm::vec3 torque, ForceMode mode) {
    if (Refuse(*this, torque, "torque"))
        return;
    // Only the axes change here; AddTorque still drops the call for a kinematic body or one
    // outside the world.
    AddTorque(transform().rotation() * torque, mode);
}

}  // namespace platform
