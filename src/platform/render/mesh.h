#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// One corner of a general mesh. The colour multiplies the material's, so one mesh can carry
// several painted parts (a car's body, glass and tyres) and still be drawn in one call; so do
// how metallic (0 paint or plastic, 1 bare metal) and how rough (0 a mirror, 1 matte) the
// surface is there. A mesh whose every corner is matte and not metallic is lit as the
// primitive shapes are.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    float metallic = 0.0f;
    float roughness = 1.0f;
    // 1 where the corner shows the mesh's picture (multiplied by the colour above), 0 where it
    // shows only its colour (or the renderer's texture, as the primitive shapes do).
    float picture = 0.0f;
};

// The picture a mesh shows on the corners that ask for it: 8-bit RGBA rows, top row first,
// read with the corners' texture coordinates (0, 0 the top left corner, repeating beyond 1).
struct MeshPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Triangles made at load time (a road swept along its curve, a model's parts), shared by every
// renderer that draws them and never changed afterwards, so a front end uploads each once.
// Positions are in the engine's units and axes; every triangle (a, b, c) is wound so that
// cross(b - a, c - a) points out of the visible side, as the primitive shapes are, since the
// window culls back faces.
class Mesh : public std::enable_shared_from_this<Mesh> {
  public:
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
         std::shared_ptr<const MeshPicture> picture = nullptr);

    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    // The box around every vertex (both corners zero for an empty mesh).
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }
    // What the corners whose `picture` is 1 show, or nullptr (a picture that is not whole,
    // with no pixels or fewer bytes than its size asks, is dropped).
    const std::shared_ptr<const MeshPicture>& picture() const { return picture_; }

  private:
    std::vector<MeshVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
    std::shared_ptr<const MeshPicture> picture_;
};

// Makes a shared mesh. Indices past the vertex list and a count that is not a whole number of
// triangles are cut off, so a bad model file can never make a front end read out of bounds.
std::shared_ptr<const Mesh> MakeMesh(std::vector<MeshVertex> vertices,
                                     std::vector<std::uint32_t> indices,
                                     std::shared_ptr<const MeshPicture> picture = nullptr);

}  // namespace platform
