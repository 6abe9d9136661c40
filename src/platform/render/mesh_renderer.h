#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace platform {

// The primitive shapes the desktop renderer can draw.
enum class MeshShape { Box, Ramp, Cylinder, Sphere };

// Draws the object's primitive mesh, sized by `size` in metres before the transform's scale.
class MeshRenderer : public Component {
  public:
    bool enabled = true;
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.0f};
    Material material;
};

}  // namespace platform
