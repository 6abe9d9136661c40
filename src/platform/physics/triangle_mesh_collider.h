#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/collider.h"

namespace platform {

// A surface of triangles as authored, concave parts included (a road swept along a curve, a
// loop, a half-pipe). For static geometry and kinematic platforms only: a dynamic body needs a
// convex shape. Indices come in threes; triangles that name a vertex past the list are left
// out, and fewer than one whole triangle makes no shape.
class TriangleMeshCollider : public Collider {
  public:
    std::vector<glm::vec3> vertices;  // object-local
    std::vector<std::uint32_t> indices;

    ColliderShape shape() const override { return ColliderShape::TriangleMesh; }
};

}  // namespace platform
