#pragma once

#include "platform/physics/collider.h"

namespace platform {

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;  // in the object's local units (largest scale axis)

    ColliderShape shape() const override { return ColliderShape::Sphere; }
};

}  // namespace platform
