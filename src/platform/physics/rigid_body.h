#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/physics/force_mode.h"

namespace platform {

class PhysicsWorld;
struct BodyState;

// Which degrees of freedom a body keeps still, about and along the world axes.
enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints flags) {
    return (set & flags) != RigidbodyConstraints::None;
}

// A simulated body. The colliders on its object and on its children (down to the next body)
// make up its shape; its centre of mass is the object's origin. The plain fields are read at
// every physics step, so game code may change them at any time. While the object is inactive
// the body is out of the world; it comes back at rest.
class RigidBody : public Component {
  public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;  // kilograms; values below 1e-4 are treated as 1e-4
    // Per second: every physics step multiplies the velocity by max(0, 1 - drag * dt).
    float drag = 0.0f;
    float angularDrag = 0.05f;  // the same for the angular velocity
    bool useGravity = true;
    // Moved only by its Transform (game code), pushes dynamic bodies, ignores forces.
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // World space, metres per second.
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 metresPerSecond);
    // World space, radians per second.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 radiansPerSecond);

    // World-space force through the centre of mass. Force and Acceleration act over the next
    // physics step; Impulse and VelocityChange change the velocity at once. Ignored for
    // kinematic bodies.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    // World-space torque.
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Torque about the body's own axes (x: right, y: up, z: forward).
    void AddRelativeTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);

  protected:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct WorldState;
    friend class Collider;
    friend class VehicleController;
    PhysicsWorld* world_;
    std::unique_ptr<BodyState> state_;
};

}  // namespace platform
