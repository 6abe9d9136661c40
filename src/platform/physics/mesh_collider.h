#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

// The convex hull of `points` (ramps, wedges). Fewer than four points make no shape.
class MeshCollider : public Collider {
  public:
    std::vector<glm::vec3> points;  // object-local

    ColliderShape shape() const override { return ColliderShape::ConvexMesh; }
};

}  // namespace platform
