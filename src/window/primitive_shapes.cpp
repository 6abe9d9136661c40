/*
 * Builds the vertex and index lists of the primitive shapes on the CPU, with no GL calls.
 * MakePrimitiveShape picks one generator, which adds vertices to a ShapeBuilder and then joins
 * them by index. The builder settles the winding itself from an outward direction, so generators
 * need not list corners in a particular turn. Vertices are repeated wherever the normal or the
 * texture coordinates differ between neighbouring faces.
 */
#include "window/primitive_shapes.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include <glm/glm.hpp>

#include "platform/render/mesh_renderer.h"

namespace desktop {

namespace {

constexpr float kPi = 3.14159265f;

// Vertices must be added before the triangles that name them, because Triangle reads their
// positions back.
struct ShapeBuilder {
    PrimitiveShape shape;

    // `u` and `v` name the axes whose instance length turns the coordinates into metres.
    unsigned Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv, int u, int v) {
        shape.vertices.insert(shape.vertices.end(),
                              {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, static_cast<float>(u),
                               static_cast<float>(v), 1.0f});
        // The new vertex's index: with 22 floats stored, 22 / 11 - 1 = 1.
        return static_cast<unsigned>(shape.vertices.size() / PrimitiveShape::kFloatsPerVertex - 1);
    }
    glm::vec3 At(unsigned i) const {
        const float* p = &shape.vertices[PrimitiveShape::kFloatsPerVertex * i];
        return {p[0], p[1], p[2]};
    }
    // One triangle facing `outward`; degenerate ones (a sphere's poles) are left out.
    void Triangle(unsigned a, unsigned b, unsigned c, glm::vec3 outward) {
        // The cross product's length is twice the area, so its square below 1e-12 means an area
        // under 5e-7.
        glm::vec3 n = glm::cross(At(b) - At(a), At(c) - At(a));
        if (glm::dot(n, n) < 1e-12f)
            return;
        // Swapping two corners reverses the winding.
        if (glm::dot(n, outward) < 0.0f)
            std::swap(b, c);
        shape.indices.insert(shape.indices.end(), {a, b, c});
    }
    // A flat convex face with one normal, its texture laid along axes `u` and `v`.
    void Face(std::initializer_list<glm::vec3> corners, glm::vec3 normal, int u, int v) {
        std::vector<unsigned> ids;
        for (glm::vec3 p : corners)
            ids.push_back(Vertex(p, normal, {p[u], p[v]}, u, v));
        // A fan from the first corner: four corners give (0, 1, 2) and (0, 2, 3). The corners must
        // therefore follow the outline in order, either way round.
        for (std::size_t i = 1; i + 1 < ids.size(); ++i)
            Triangle(ids[0], ids[i], ids[i + 1], normal);
    }
};

// Tops and bottoms are laid across x and z, the sides along their face and up y.
void FaceAxes(int normalAxis, int& u, int& v) {
    // Normal along x gives (2, 1), along y (0, 2), along z (0, 1).
    u = normalAxis == 0 ? 2 : 0;
    v = normalAxis == 1 ? 2 : 1;
}

void Box(ShapeBuilder& b) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            glm::vec3 n(0.0f);
            n[axis] = side * 2.0f;
            glm::vec3 e1(0.0f);
            glm::vec3 e2(0.0f);
            e1[(axis + 1) % 3] = 0.5f;
            e2[(axis + 2) % 3] = 0.5f;
            // The face's centre, with e1 and e2 as half edges: for +x, c is (0.5, 0, 0) and the
            // corners lie at y and z of -0.5 or 0.5.
            glm::vec3 c = n * 0.5f;
            int u = 0;
            int v = 0;
            FaceAxes(axis, u, v);
            b.Face({c - e1 - e2, c + e1 - e2, c + e1 + e2, c - e1 + e2}, n, u, v);
        }
    }
}

// A wedge: the full base at the bottom, rising along +Z to the full height at the +Z end.
void Ramp(ShapeBuilder& b) {
    glm::vec3 p[6] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f},
                      {-0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},   {-0.5f, 0.5f, 0.5f}};
    b.Face({p[0], p[1], p[2], p[3]}, {0.0f, -1.0f, 0.0f}, 0, 2);
    b.Face({p[3], p[2], p[4], p[5]}, {0.0f, 0.0f, 1.0f}, 0, 1);
    // The slope climbs one unit in y over one in z, hence the normal. Its texture is laid by x and
    // z, so v measures the run along the ground, not the length of the slope.
    b.Face({p[0], p[1], p[4], p[5]}, glm::normalize(glm::vec3(0.0f, 1.0f, -1.0f)), 0, 2);
    b.Face({p[0], p[3], p[5]}, {-1.0f, 0.0f, 0.0f}, 2, 1);
    b.Face({p[1], p[2], p[4]}, {1.0f, 0.0f, 0.0f}, 2, 1);
}

// Each step adds its own four side and four rim vertices: 24 steps make 2 + 24 * 8 = 194 vertices
// and 96 triangles. Side normals are radial, which shades the side as round, while the caps keep
// flat ones.
void Cylinder(ShapeBuilder& b, int n) {
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    auto cap = [&](glm::vec3 p, glm::vec3 normal) { return b.Vertex(p, normal, {p.x, p.z}, 0, 2); };
    const unsigned bottomCentre = cap(0.5f * down, down);
    const unsigned topCentre = cap(0.5f * up, up);
    for (int i = 0; i < n; ++i) {
        const float t0 = static_cast<float>(i) / n;
        const float t1 = static_cast<float>(i + 1) / n;
        const glm::vec3 r0(std::cos(2 * kPi * t0), 0.0f, std::sin(2 * kPi * t0));
        const glm::vec3 r1(std::cos(2 * kPi * t1), 0.0f, std::sin(2 * kPi * t1));
        // Round the side by its circumference, which for a unit width is pi.
        auto side = [&](glm::vec3 r, float t, glm::vec3 y) {
            return b.Vertex(0.5f * r + 0.5f * y, r, {t * kPi, 0.5f * y.y}, 0, 1);
        };
        const unsigned s0 = side(r0, t0, down);
        const unsigned s1 = side(r1, t1, down);
        const unsigned s2 = side(r1, t1, up);
        const unsigned s3 = side(r0, t0, up);
        // Points at the middle of this side strip; it would vanish for opposite directions, so `n`
        // must be at least 3.
        const glm::vec3 out = r0 + r1;
        b.Triangle(s0, s1, s2, out);
        b.Triangle(s0, s2, s3, out);
        b.Triangle(bottomCentre, cap(0.5f * r0 + 0.5f * down, down),
                   cap(0.5f * r1 + 0.5f * down, down), down);
        b.Triangle(topCentre, cap(0.5f * r0 + 0.5f * up, up), cap(0.5f * r1 + 0.5f * up, up), up);
    }
}

// Lays a grid of (stacks + 1) * (slices + 1) vertices from the top pole down, then joins
// neighbouring rows. The first and last columns share a place but not a texture coordinate (u is 0
// and pi), so the texture does not run backwards across the seam.
void Sphere(ShapeBuilder& b, unsigned stacks, unsigned slices) {
    for (unsigned s = 0; s <= stacks; ++s) {
        const float phi = kPi * static_cast<float>(s) / static_cast<float>(stacks);
        for (unsigned k = 0; k <= slices; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(slices);
            const float theta = 2 * kPi * t;
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                              std::sin(phi) * std::sin(theta));
            // Around by the equator's length, up by the meridian's, for a unit width.
            b.Vertex(0.5f * n, n, {t * kPi, (0.5f - phi / kPi) * kPi * 0.5f}, 0, 1);
        }
    }
    for (unsigned s = 0; s < stacks; ++s) {
        for (unsigned k = 0; k < slices; ++k) {
            // `c` is the vertex one row below `a`: with 20 slices, s = 1 and k = 0 give 21 and 42.
            const unsigned a = s * (slices + 1) + k;
            const unsigned c = a + slices + 1;
            // The sphere is centred on the origin, so the sum of two opposite corners points
            // outward. In the top row `a` and `a + 1` coincide and the first triangle is dropped;
            // in the bottom row `c` and `c + 1` do, and the second is.
            const glm::vec3 out = b.At(a) + b.At(c + 1);
            b.Triangle(a, c, a + 1, out);
            b.Triangle(a + 1, c, c + 1, out);
        }
    }
}

}  // namespace

// A `shape` that matches no case returns empty lists.
PrimitiveShape MakePrimitiveShape(int shape, bool coarse) {
    ShapeBuilder b;
    switch (static_cast<platform::MeshShape>(shape)) {
        case platform::MeshShape::Box:
            Box(b);
            break;
        case platform::MeshShape::Ramp:
            Ramp(b);
            break;
        case platform::MeshShape::Cylinder:
            Cylinder(b, coarse ? 8 : 24);
            break;
        case platform::MeshShape::Sphere:
            Sphere(b, coarse ? 5u : 12u, coarse ? 8u : 20u);
            break;
    }
    // A member of a local is not moved implicitly on return; without std::move both vectors would
    // be copied.
    return std::move(b.shape);
}

}  // namespace desktop
