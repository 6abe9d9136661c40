#include "content/road_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "content/road_curve.h"

namespace game {

namespace {

// A point of the cross-section in the road's own plane: x to the right, y up.
struct ProfilePoint {
    glm::vec2 at{0.0f};
    glm::vec2 normal{0.0f, 1.0f};
    float u = 0.0f;
};

// Segments across the surface: one for a flat road, more the further it curls.
int AcrossSegments(const RoadCurve& curve) {
    float pipe = 0.0f;
    for (const RoadSample& s : curve.samples())
        pipe = std::max(pipe, s.pipe);
    if (pipe <= 0.0f)
        return 1;
    return std::max(4, static_cast<int>(std::ceil(pipe * 24.0f)));
}

// The surface arc, left edge first. At pipe p the arc spans 2πp of a circle whose chord is
// the road's width up to a half-pipe, and whose diameter is the width beyond it.
void SurfaceArc(const RoadSample& s, int across, std::vector<ProfilePoint>& out) {
    const double p = s.pipe;
    const double w = s.width;
    const double sweep = 2.0 * glm::pi<double>() * p;
    const double radius = p < 0.5 ? w / (2.0 * std::sin(glm::pi<double>() * p)) : w / 2.0;
    for (int j = 0; j <= across; ++j) {
        const double t = static_cast<double>(j) / across - 0.5;
        ProfilePoint point;
        point.u = static_cast<float>(t + 0.5);
        if (p < 1e-4) {
            point.at = {static_cast<float>(t * w), 0.0f};
        } else {
            const double a = t * sweep;
            const double half = std::sin(a * 0.5);
            point.at = {static_cast<float>(radius * std::sin(a)),
                        static_cast<float>(2.0 * radius * half * half)};
            point.normal = {static_cast<float>(-std::sin(a)), static_cast<float>(std::cos(a))};
        }
        out.push_back(point);
    }
}

ProfilePoint Corner(glm::vec2 at, glm::vec2 normal, float u) {
    return {at, normal, u};
}

// The normal of the face from `a` to `b` on the side `hint` points to.
glm::vec2 FaceNormal(glm::vec2 a, glm::vec2 b, glm::vec2 hint) {
    glm::vec2 d = b - a;
    glm::vec2 n(-d.y, d.x);
    const float len = glm::length(n);
    if (len < 1e-6f)
        return hint;
    n /= len;
    return glm::dot(n, hint) < 0.0f ? -n : n;
}

// One edge of the slab: the wall's inner face, its top, and the outer face down to the
// underside. `side` is -1 for the left edge, +1 for the right.
void Edge(const ProfilePoint& lip, float wall, float thickness, float side,
          std::vector<ProfilePoint>& out) {
    const glm::vec2 outward(side, 0.0f);
    const glm::vec2 a = lip.at;
    const glm::vec2 b = a + glm::vec2(0.0f, wall);
    const glm::vec2 c = b + outward * thickness;
    const glm::vec2 d = a - lip.normal * thickness;
    const glm::vec2 inner = FaceNormal(a, b, -outward);
    const glm::vec2 top = FaceNormal(b, c, {0.0f, 1.0f});
    const glm::vec2 outer = FaceNormal(c, d, outward);
    out.insert(out.end(), {Corner(a, inner, 0.0f), Corner(b, inner, 1.0f), Corner(b, top, 0.0f),
                           Corner(c, top, 1.0f), Corner(c, outer, 0.0f), Corner(d, outer, 1.0f)});
}

// The strips of a cross-section, each a run of points joined to the same run of the next
// cross-section. Every cross-section of a road has the same strips, so they join up.
struct Strip {
    int first = 0;
    int count = 0;
    glm::vec4 colour{1.0f};
    bool collides = false;
};

struct Profile {
    std::vector<ProfilePoint> points;
    std::vector<Strip> strips;
};

void Section(const RoadSample& s, int across, float thickness, const glm::vec4& colour,
             Profile& profile) {
    const glm::vec4 kerb(0.92f, 0.92f, 0.9f, 1.0f);
    const glm::vec4 under(glm::vec3(colour) * 0.55f, colour.a);
    auto& pts = profile.points;
    pts.clear();
    profile.strips.clear();
    auto strip = [&](int count, glm::vec4 c, bool collides) {
        profile.strips.push_back({static_cast<int>(pts.size()) - count, count, c, collides});
    };
    SurfaceArc(s, across, pts);
    strip(across + 1, colour, true);
    for (int j = 0; j <= across; ++j) {
        const ProfilePoint& top = pts[static_cast<std::size_t>(j)];
        pts.push_back({top.at - top.normal * thickness, -top.normal, top.u});
    }
    strip(across + 1, under, false);
    // A pipe curls past its walls: beyond a half-pipe they would stand inside it.
    const float wall = s.pipe <= 0.5f ? s.wall : 0.0f;
    for (float side : {-1.0f, 1.0f}) {
        const ProfilePoint lip = pts[side < 0.0f ? 0 : static_cast<std::size_t>(across)];
        Edge(lip, wall, thickness, side, pts);
        const int base = static_cast<int>(pts.size()) - 6;
        profile.strips.push_back({base, 2, kerb, true});
        profile.strips.push_back({base + 2, 2, kerb, true});
        profile.strips.push_back({base + 4, 2, under, false});
    }
}

glm::vec3 Place(const RoadSample& s, glm::vec2 at) {
    return s.position + s.right * at.x + s.up * at.y;
}

// Appends the triangle (a, b, c) wound so that it faces the way its corners' normals do, and
// leaves out one without area (a wall of no height, the seam where a tube closes).
void Triangle(std::vector<std::uint32_t>& indices, const std::vector<glm::vec3>& at,
              const std::vector<glm::vec3>& normals, std::uint32_t a, std::uint32_t b,
              std::uint32_t c) {
    const glm::vec3 g = glm::cross(at[b] - at[a], at[c] - at[a]);
    if (glm::dot(g, g) < 1e-12f)
        return;
    if (glm::dot(g, normals[a] + normals[b] + normals[c]) < 0.0f)
        std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

// Builds one chunk from the cross-sections [first, last].
class ChunkBuilder {
  public:
    ChunkBuilder(const RoadCurve& curve, const RoadLook& look, int across)
        : curve_(curve), look_(look), across_(across) {}

    RoadChunk Build(std::size_t first, std::size_t last) {
        std::vector<platform::MeshVertex> vertices;
        std::vector<glm::vec3> positions;
        std::vector<glm::vec3> normals;
        std::vector<glm::vec3> colliderNormals;
        RoadChunk chunk;
        for (std::size_t i = first; i <= last; ++i) {
            const RoadSample& s = curve_.samples()[i];
            Section(s, across_, look_.thickness, look_.colour, profile_);
            for (const Strip& strip : profile_.strips) {
                for (int j = 0; j < strip.count; ++j) {
                    const ProfilePoint& p =
                        profile_.points[static_cast<std::size_t>(strip.first + j)];
                    platform::MeshVertex v;
                    v.position = Place(s, p.at);
                    v.normal = glm::normalize(s.right * p.normal.x + s.up * p.normal.y);
                    v.uv = {p.u, s.distance};
                    v.color = strip.colour;
                    vertices.push_back(v);
                    positions.push_back(v.position);
                    normals.push_back(v.normal);
                    if (strip.collides) {
                        chunk.colliderVertices.push_back(v.position);
                        colliderNormals.push_back(v.normal);
                    }
                }
            }
        }
        std::vector<std::uint32_t> indices;
        const std::uint32_t ring = static_cast<std::uint32_t>(profile_.points.size());
        std::uint32_t colliderRing = 0;
        for (const Strip& strip : profile_.strips)
            colliderRing += strip.collides ? static_cast<std::uint32_t>(strip.count) : 0;
        const auto sections = static_cast<std::uint32_t>(last - first + 1);
        for (std::uint32_t r = 0; r + 1 < sections; ++r) {
            std::uint32_t colliderOffset = 0;
            for (const Strip& strip : profile_.strips) {
                for (int j = 0; j + 1 < strip.count; ++j) {
                    const std::uint32_t a = r * ring + static_cast<std::uint32_t>(strip.first + j);
                    Triangle(indices, positions, normals, a, a + ring, a + 1);
                    Triangle(indices, positions, normals, a + 1, a + ring, a + ring + 1);
                    if (!strip.collides)
                        continue;
                    const std::uint32_t c =
                        r * colliderRing + colliderOffset + static_cast<std::uint32_t>(j);
                    Triangle(chunk.colliderIndices, chunk.colliderVertices, colliderNormals, c,
                             c + colliderRing, c + 1);
                    Triangle(chunk.colliderIndices, chunk.colliderVertices, colliderNormals, c + 1,
                             c + colliderRing, c + colliderRing + 1);
                }
                if (strip.collides)
                    colliderOffset += static_cast<std::uint32_t>(strip.count);
            }
        }
        chunk.mesh = platform::MakeMesh(std::move(vertices), std::move(indices));
        return chunk;
    }

  private:
    const RoadCurve& curve_;
    const RoadLook& look_;
    int across_;
    Profile profile_;
};

}  // namespace

RoadMesh BuildRoadMesh(const RoadCurve& curve, const RoadLook& look) {
    RoadMesh mesh;
    const std::vector<RoadSample>& samples = curve.samples();
    if (samples.size() < 2)
        return mesh;
    ChunkBuilder builder(curve, look, AcrossSegments(curve));
    std::size_t first = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const bool full = samples[i].distance - samples[first].distance >= look.chunkMetres;
        if (full || i + 1 == samples.size()) {
            mesh.chunks.push_back(builder.Build(first, i));
            first = i;
        }
    }
    return mesh;
}

}  // namespace game
