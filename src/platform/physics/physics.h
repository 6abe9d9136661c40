#pragma once

#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/layers.h"

namespace platform {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};   // world space
    glm::vec3 normal{0.0f};  // surface normal at the hit, world space
    float distance = 0.0f;   // metres from the ray's origin
};

// Queries against the current engine's physics world, as of its last step.
class Physics {
  public:
    static constexpr int AllLayers = ~0;
    static constexpr int DefaultRaycastLayers = ~Layers::Mask(Layers::IgnoreRaycast);

    // The nearest collider (triggers included) hit by the ray within `maxDistance` metres whose
    // object's layer is in `layerMask`. Colliders that contain the origin are not hit.
    static std::optional<RaycastHit> Raycast(
        glm::vec3 origin, glm::vec3 direction,
        float maxDistance = std::numeric_limits<float>::infinity(),
        int layerMask = DefaultRaycastLayers);

    // m/s², (0, -9.81, 0) unless changed.
    static glm::vec3 gravity();
    static void SetGravity(glm::vec3 metresPerSecondSquared);
};

}  // namespace platform
