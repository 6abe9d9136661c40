/*
 * Builds a level's look out of simple shapes. BuildLevelLook places the authored items first, then
 * lays the ground and adds the scattered items and the ring on the horizon, which both take their
 * height from that ground. ScatterScenery yields plain records, and PlaceItem turns these, like
 * the authored and horizon ones, into an object with a transform whose shapes hang below it as
 * child parts. One running index names the items across all three sources.
 */
#include "content/scenery_builder.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "content/world_pieces.h"
#include "level/surface_material.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

using platform::GameObject;
using platform::MeshShape;

// Far past the fog's end in every sky, so its edge never shows.
constexpr float kGroundMetres = 3000.0f;

// Red is the highest byte: 0x4a6a3a gives about (0.29, 0.42, 0.23) with full alpha.
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            1.0f};
}

// One part of an item: a shape at `at` (metres, in the item's frame) in a colour or a material.
GameObject* Part(GameObject* item, MeshShape shape, glm::vec3 at, glm::vec3 size, int colour,
                 std::string_view material = "") {
    GameObject* part = pieces::Object("Part", item);
    part->transform().SetLocalPosition(at);
    pieces::Look(part, shape, size, Rgb(colour));
    // Runs after Look, since it needs the part's renderer. If no surface is found for the name,
    // the part keeps its plain colour.
    if (const SurfaceMaterial* surface = FindSurfaceMaterial(material))
        DressSurface(part->GetComponent<platform::MeshRenderer>()->material, *surface, size);
    // Handed back so that a caller can adjust the renderer, as the tower and the hill do to turn
    // shadows off.
    return part;
}

// Sizes are full extents around the centre, so a 2.4 m trunk centred at 1.2 stands on the item's
// origin. The crown shapes overlap to leave no gaps: the pine's spheres span 1.7 to 3.9, 3.3 to
// 5.3 and 4.8 to 6.4 m.
void Tree(GameObject* o, bool pine) {
    Part(o, MeshShape::Cylinder, {0, 1.2f, 0}, {0.4f, 2.4f, 0.4f}, 0x5e4026);
    if (!pine) {
        Part(o, MeshShape::Sphere, {0, 3.4f, 0}, {3.4f, 3.0f, 3.4f}, 0x3d7a2c);
        return;
    }
    Part(o, MeshShape::Sphere, {0, 2.8f, 0}, {2.8f, 2.2f, 2.8f}, 0x24502a);
    Part(o, MeshShape::Sphere, {0, 4.3f, 0}, {1.9f, 2.0f, 1.9f}, 0x2a5c30);
    Part(o, MeshShape::Sphere, {0, 5.6f, 0}, {1.0f, 1.6f, 1.0f}, 0x2f6434);
}

// `ground`: the material of the ground the item stands on (hills are made of it).
void Dress(GameObject* o, SceneryKind kind, std::string_view ground) {
    switch (kind) {
        case SceneryKind::Tree:
        case SceneryKind::Pine:
            Tree(o, kind == SceneryKind::Pine);
            break;
        case SceneryKind::Bush:
            Part(o, MeshShape::Sphere, {0, 0.5f, 0}, {1.8f, 1.2f, 1.6f}, 0x4a8232);
            break;
        // Centred at 0.3 with a height of 1.5, the rock reaches 0.45 m below its origin and so
        // looks sunk into the ground.
        case SceneryKind::Rock:
            Part(o, MeshShape::Sphere, {0, 0.3f, 0}, {2.4f, 1.5f, 1.9f}, 0x8a857c);
            break;
        case SceneryKind::Cactus:
            Part(o, MeshShape::Cylinder, {0, 1.5f, 0}, {0.5f, 3.0f, 0.5f}, 0x4c7a3a);
            Part(o, MeshShape::Cylinder, {0.5f, 1.9f, 0}, {0.3f, 1.2f, 0.3f}, 0x4c7a3a);
            Part(o, MeshShape::Cylinder, {-0.45f, 1.5f, 0}, {0.3f, 0.9f, 0.3f}, 0x4c7a3a);
            break;
        case SceneryKind::Fence:
            Part(o, MeshShape::Box, {0, 0.9f, 0}, {6.0f, 0.18f, 0.12f}, 0x8a6a40, "wood");
            Part(o, MeshShape::Box, {0, 0.45f, 0}, {6.0f, 0.18f, 0.12f}, 0x8a6a40, "wood");
            // The outer posts end at 2.9 + 0.09 = 2.99 m, just inside the rails' ends at 3 m.
            for (float x : {-2.9f, 0.0f, 2.9f})
                Part(o, MeshShape::Box, {x, 0.6f, 0}, {0.18f, 1.2f, 0.18f}, 0x6a5030, "wood");
            break;
        case SceneryKind::Stand: {
            // Seats rising away from the track with a roof on posts.
            GameObject* seats =
                Part(o, MeshShape::Ramp, {0, 2.0f, 0}, {14.0f, 4.0f, 6.0f}, 0x9a9a9a, "concrete");
            (void)seats;
            // The roof spans 6.65 to 6.95 m in height and the posts end at 5.0 + 1.8 = 6.8, inside
            // it, so no gap shows between them.
            Part(o, MeshShape::Box, {0, 6.8f, 1.0f}, {15.0f, 0.3f, 7.0f}, 0xb83a2a);
            for (float x : {-7.0f, 7.0f})
                Part(o, MeshShape::Box, {x, 5.0f, 3.2f}, {0.3f, 3.6f, 0.3f}, 0x5a5a5a);
            break;
        }
        case SceneryKind::Tower:
            Part(o, MeshShape::Box, {0, 30.0f, 0}, {18.0f, 60.0f, 18.0f}, 0x4a5060, "concrete")
                ->GetComponent<platform::MeshRenderer>()
                ->castShadows = false;
            break;
        // Centred on the ground, so just the upper half shows, a dome 30 m high at scale 1. A hill
        // can't be made of water, and without a ground material there is nothing to match, so both
        // cases use grass.
        case SceneryKind::Hill:
            Part(o, MeshShape::Sphere, {0, 0, 0}, {170.0f, 60.0f, 150.0f}, 0x4a7a3a,
                 ground == "water" || ground.empty() ? "grass" : ground)
                ->GetComponent<platform::MeshRenderer>()
                ->castShadows = false;
            break;
    }
}

// The scale works from the item's origin, which is at ground level, so a larger or smaller item
// still stands on the ground.
void PlaceItem(const SceneryItem& item, GameObject* parent, int index, std::string_view ground) {
    GameObject* o = pieces::Object("Scenery" + std::to_string(index), parent);
    o->transform().SetLocalPosition(item.position);
    o->transform().SetLocalEulerAngles({0.0f, item.yawDegrees, 0.0f});
    o->transform().SetLocalScale(glm::vec3(item.scale));
    Dress(o, item.kind, ground);
}

// Tests a point against each piece's footprint, a rectangle turned by the yaw and grown by
// `clearance` on every side; height plays no part. The item's own size isn't counted, so
// `clearance` has to allow for it. For a 10 by 20 m piece at the origin with yaw 90 and clearance
// 2, the point (9, 0) becomes (0, 9) in the piece's frame, within 7 and 12, and counts as near;
// with yaw 0 it would stay (9, 0) and be clear.
bool NearAPiece(glm::vec2 p, const std::vector<Piece>& pieces, float clearance) {
    for (const Piece& piece : pieces) {
        const float yaw = glm::radians(piece.placement.rotation.y);
        const glm::vec2 d = p - glm::vec2(piece.placement.position.x, piece.placement.position.z);
        // Into the piece's own frame (a yaw turns +z towards +x).
        const glm::vec2 local(d.x * std::cos(yaw) - d.y * std::sin(yaw),
                              d.x * std::sin(yaw) + d.y * std::cos(yaw));
        if (std::fabs(local.x) < piece.size.x * 0.5f + clearance &&
            std::fabs(local.y) < piece.size.z * 0.5f + clearance)
            return true;
    }
    return false;
}

// The centre of the box around the pieces' positions, not their average, so a cluster doesn't pull
// it: x values of 0, 10 and 200 give 100. With no pieces it is the origin.
glm::vec2 Middle(const std::vector<Piece>& pieces) {
    if (pieces.empty())
        return glm::vec2(0.0f);
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (const Piece& piece : pieces) {
        const glm::vec2 p(piece.placement.position.x, piece.placement.position.z);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (lo + hi) * 0.5f;
}

}  // namespace

std::vector<SceneryItem> ScatterScenery(const SceneryScatter& scatter,
                                        const std::vector<Piece>& pieces, float groundHeight) {
    std::vector<SceneryItem> items;
    if (scatter.kinds.empty() || scatter.count <= 0)
        return items;
    std::mt19937 random(scatter.seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A crowded area gives up rather than searching for ever.
    const int tries = scatter.count * 8;
    // Ends at the wanted count or when the tries run out, so the result may hold fewer items than
    // asked for.
    for (int i = 0; i < tries && static_cast<int>(items.size()) < scatter.count; ++i) {
        const glm::vec2 p =
            glm::mix(scatter.min, scatter.max, glm::vec2(unit(random), unit(random)));
        // With three kinds a draw of 0.5 picks index 1. Rounding can bring a draw up to 1.0, which
        // would give index 3; the modulo wraps that to 0.
        const SceneryKind kind =
            scatter.kinds[static_cast<std::size_t>(unit(random) *
                                                   static_cast<float>(scatter.kinds.size())) %
                          scatter.kinds.size()];
        const float yaw = unit(random) * 360.0f;
        const float scale = 0.75f + 0.6f * unit(random);
        // Checked after all the draws, so a rejected try uses up as many random numbers as a kept
        // one, and moving a piece doesn't change the later candidates.
        if (NearAPiece(p, pieces, scatter.clearance))
            continue;
        items.push_back({kind, {p.x, groundHeight, p.y}, yaw, scale});
    }
    return items;
}

void BuildLevelLook(const LevelLook& look, const std::vector<Piece>& pieces, GameObject* parent,
                    float density) {
    GameObject* root = pieces::Object("Scenery", parent);
    int index = 0;
    // Stays empty without a ground, which makes hills fall back to grass.
    std::string_view material;
    if (look.ground)
        material = look.ground->material;
    for (const SceneryItem& item : look.scenery)
        PlaceItem(item, root, index++, material);
    if (!look.ground)
        return;
    const GroundLook& ground = *look.ground;
    const glm::vec2 middle = Middle(pieces);
    GameObject* plane = pieces::Object("Ground", parent);
    // The box is 1 m thick, so lowering its centre by half a metre puts its top exactly at the
    // ground's height.
    plane->transform().SetLocalPosition({middle.x, ground.height - 0.5f, middle.y});
    const glm::vec3 size(kGroundMetres, 1.0f, kGroundMetres);
    pieces::Look(plane, MeshShape::Box, size, Rgb(0x4a6a3a));
    plane->GetComponent<platform::MeshRenderer>()->castShadows = false;
    if (const SurfaceMaterial* surface = FindSurfaceMaterial(ground.material))
        DressSurface(plane->GetComponent<platform::MeshRenderer>()->material, *surface, size);

    // The upper limit also keeps `kept` within the list that is indexed below.
    const float share = std::clamp(density, 0.0f, 1.0f);
    for (const SceneryScatter& scatter : look.scatter) {
        std::vector<SceneryItem> items = ScatterScenery(scatter, pieces, ground.height);
        // Takes items from the front of the full list, so a lower density drops some without
        // moving the rest. A share of 0.5 of 25 items rounds 12.5 up to 13.
        const auto kept = static_cast<std::size_t>(std::lround(share * items.size()));
        for (std::size_t i = 0; i < kept; ++i)
            PlaceItem(items[i], root, index++, material);
    }
    if (look.horizon) {
        const SceneryHorizon& ring = *look.horizon;
        // Seeded from the count alone, so rings with equal counts get the same irregularities.
        std::mt19937 random(static_cast<unsigned>(ring.count) * 7919u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < ring.count; ++i) {
            // Each item moves forward by less than a third of its slice, so neighbours can't swap
            // or meet: 12 items lie 30 degrees apart, shift by up to 9, and keep at least 21
            // between them.
            const float a = 6.2831853f * (static_cast<float>(i) + 0.3f * unit(random)) /
                            static_cast<float>(std::max(ring.count, 1));
            const float r = ring.radius * (0.9f + 0.25f * unit(random));
            // Horizon items are neither thinned by `density` nor checked against the pieces.
            SceneryItem item{
                ring.kind,
                {middle.x + std::sin(a) * r, ground.height, middle.y + std::cos(a) * r},
                unit(random) * 360.0f,
                0.7f + 0.6f * unit(random)};
            PlaceItem(item, root, index++, material);
        }
    }
}

}  // namespace game
