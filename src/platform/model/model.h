#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/mesh.h"

namespace platform {

// A surface of a model as its file describes it. `baseColor`, `metallic` and `roughness` are
// folded into the mesh's vertices, where the renderer's lighting reads them.
struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};  // as shown (sRGB), converted from the file's linear factor
    float metallic = 1.0f;
    float roughness = 1.0f;
    glm::vec3 emissive{0.0f};  // linear, as in the file
    int baseColorImage = -1;   // into Model::images, or -1
};

// A picture embedded in the model, decoded to 8-bit RGBA rows, top row first; shared with the
// meshes that show it.
using ModelImage = MeshPicture;

// The triangles of one material within a mesh: indices [firstIndex, firstIndex + indexCount).
struct ModelSubmesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int material = -1;
};

// One mesh of the file with all its primitives in one general mesh, so that it draws in one
// call; `parts` says which triangles belong to which material. The mesh shows one picture: the
// base colour texture of its first textured material, on the corners of the primitives that
// use it and have texture coordinates (a primitive whose material names another picture shows
// its colour alone).
struct ModelMesh {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    std::vector<ModelSubmesh> parts;
};

// A node of the hierarchy in the engine's axes, placed relative to its parent.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    int mesh = -1;  // into Model::meshes, or -1
};

// A loaded model: nodes (roots are the scene's), meshes, materials and pictures. Plain data,
// shared read-only by everything that draws it.
class Model {
  public:
    std::vector<ModelNode> nodes;
    std::vector<int> roots;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<std::shared_ptr<const ModelImage>> images;

    // The first node of that name, or -1.
    int FindNode(std::string_view name) const;
    // Triangles drawn for the whole scene: a mesh used by four nodes counts four times.
    std::size_t TriangleCount() const;
    // The node's placement relative to its parent.
    glm::mat4 LocalMatrix(int node) const;
    // The node's placement in the model's own space (its parents' placements applied).
    glm::mat4 ModelMatrix(int node) const;
    // The box around every mesh of the scene, in the model's space (zero for a model without
    // meshes).
    void Bounds(glm::vec3* min, glm::vec3* max) const;
};

}  // namespace platform
