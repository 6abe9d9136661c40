#pragma once

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

class BoxCollider : public Collider {
  public:
    glm::vec3 size{1.0f};  // full edge lengths in the object's local units

    ColliderShape shape() const override { return ColliderShape::Box; }
};

}  // namespace platform
