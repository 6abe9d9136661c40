#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace platform {

class PhysicsWorld;
class RigidBody;
struct ColliderState;

enum class ColliderShape { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

// A collision shape on an object. On a body (its own object or an ancestor's) it moves with
// the body; otherwise it is static and follows its Transform when game code moves it.
// A trigger reports OnTriggerEnter instead of colliding. A collider enters the world at the
// first physics step after its object becomes active (or it is enabled), so fields set right
// after AddComponent count. `isTrigger`, the shape fields (center and the subclass's sizes) and
// the object's scale are read then, and again when the object's scale changes; to change them
// on a live collider, disable it and enable it again.
class Collider : public Component {
  public:
    ~Collider() override;

    // A disabled collider leaves the world at the next step and reports nothing from now on.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset of the shape in the object's local units

    virtual ColliderShape shape() const = 0;
    // The body this collider belongs to while it is in the world; nullptr for a static one.
    RigidBody* attachedRigidbody() const;

  protected:
    Collider();
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct WorldState;
    PhysicsWorld* world_;
    std::unique_ptr<ColliderState> state_;
    bool enabled_ = true;
};

}  // namespace platform
