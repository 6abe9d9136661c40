#pragma once

#include <vector>

namespace desktop {

// The four primitive shapes (box, ramp, cylinder, sphere, by platform::MeshShape), centred on
// the origin and one metre across, as eleven floats a vertex: position, normal, texture
// coordinates in the shape's units from its centre, the instance axes that scale u and v into
// metres (0 x, 1 y, 2 z) and 1 where the face may show the side texture. Every triangle is
// wound counter-clockwise seen from outside, so that back faces can be culled.
struct PrimitiveShape {
    static constexpr int kFloatsPerVertex = 11;
    std::vector<float> vertices;
    std::vector<unsigned> indices;
};

// `coarse`: the cylinder and the sphere with a third of their faces, for things seen small
// (the box and the ramp are the same either way).
PrimitiveShape MakePrimitiveShape(int shape, bool coarse = false);

}  // namespace desktop
