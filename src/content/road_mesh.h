#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/mesh.h"

namespace game {

class RoadCurve;

// How a road is drawn: the surface colour (the walls are white, the slab's sides and underside
// a darker shade of the surface), the slab's thickness under the surface, and the length of
// road each chunk holds, so that a long road can be left out of view a piece at a time.
struct RoadLook {
    glm::vec4 colour{0.32f, 0.33f, 0.36f, 1.0f};
    float thickness = 0.3f;
    float chunkMetres = 250.0f;
};

// A piece of a road: what is drawn, and the surface a car drives on (the top and the walls; a
// triangle surface holds from both sides, so the slab's underside needs no collider).
struct RoadChunk {
    std::shared_ptr<const platform::Mesh> mesh;
    std::vector<glm::vec3> colliderVertices;
    std::vector<std::uint32_t> colliderIndices;
};

// A road as triangles, in the curve's own coordinates. Texture coordinates run across the
// surface from 0 at the left-hand edge to 1 at the right (x) and along it in metres from the
// road's start (y).
struct RoadMesh {
    std::vector<RoadChunk> chunks;
};

// The cross-section at each sample is an arc: flat at pipe 0, a half-pipe as wide as the road
// at 0.5, a closed tube as wide as the road at 1, with a wall on each edge where the road has
// one, all on a slab `look.thickness` thick. An empty curve gives no chunk.
RoadMesh BuildRoadMesh(const RoadCurve& curve, const RoadLook& look);

}  // namespace game
