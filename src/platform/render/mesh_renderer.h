#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/component_slot.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

// The primitive shapes the desktop renderer can draw.
enum class MeshShape { Box, Ramp, Cylinder, Sphere };

// Draws the object's primitive shape, or `mesh` when it has one, sized by `size` in metres
// before the transform's scale.
class MeshRenderer : public Component {
  public:
    static constexpr ComponentSlot kSlot = ComponentSlot::MeshRenderer;
    bool enabled = true;
    MeshShape shape = MeshShape::Box;
    // A general mesh drawn in place of the shape (`size` still scales it).
    std::shared_ptr<const Mesh> mesh;
    glm::vec3 size{1.0f};
    Material material;
    // Off for what stands under everything else (the ground, far hills): it would only fill
    // the shadow map.
    bool castShadows = true;
};

}  // namespace platform
