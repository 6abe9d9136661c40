/*
 * Turns a level's road, boost pad, platform and seesaw entries into game objects, and its route
 * into autopilot waypoints. Roads pass from control points through a sampled curve to mesh chunks,
 * each of which becomes one object with a renderer and a collider. The route is worked out from
 * the level data alone and needs no built objects. It expands roads through the same RoadParts and
 * RoadCurve as the meshes, so a change to either moves the driven surface and the autopilot's line
 * together.
 */
#include "content/road_builder.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "content/game_content.h"
#include "content/road_curve.h"
#include "content/road_mesh.h"
#include "content/road_presets.h"
#include "content/world_pieces.h"
#include "gameplay/boost_pad.h"
#include "gameplay/moving_platform.h"
#include "gameplay/seesaw.h"
#include "platform/audio/audio_source.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/triangle_mesh_collider.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

using platform::GameObject;

// Surfaces the contact rules count landings on.
constexpr int kGroundLayer = 11;
// Metres between the autopilot's points along a road.
constexpr float kRouteStep = 6.0f;
// A faster car drives a road faster than its authored speed only where the bends allow: the
// bend ahead (over this many metres) and the side pull its tyres hold, m/s².
constexpr float kBendLookahead = 16.0f;
constexpr float kBendGrip = 7.0f;

// Moves the collider arrays out of the chunk, so the caller must not use them afterwards.
void BuildChunk(RoadChunk& chunk, const RoadPiece& road, std::string name, GameObject* parent) {
    GameObject* o = pieces::Object(std::move(name), parent);
    auto* look = o->AddComponent<platform::MeshRenderer>();
    look->mesh = chunk.mesh;
    auto* surface = o->AddComponent<platform::TriangleMeshCollider>();
    surface->vertices = std::move(chunk.colliderVertices);
    surface->indices = std::move(chunk.colliderIndices);
    if (road.ground)
        o->SetLayer(kGroundLayer);
}

void BuildBoostPad(const BoostPadPiece& pad, std::string name, GameObject* root,
                   GameContent& content) {
    GameObject* o = pieces::TriggerBox(std::move(name), root, pad.volume);
    auto* boost = o->AddComponent<BoostPad>();
    boost->boost = pad.boost;
    boost->maxSpeed = pad.maxSpeed;
    o->AddComponent<platform::AudioSource>()->clip = content.Clip("boost_pad", 0.6f);
    // A glowing strip on the road at the bottom of the volume, an arrow's head at its front.
    GameObject* strip = pieces::Object("Strip", o);
    // The strip is 0.06 thick and centred 0.04 above the volume's bottom, so it spans 0.01 to 0.07
    // and stays clear of a road surface lying at that bottom.
    strip->transform().SetLocalPosition({0.0f, -pad.volume.size.y * 0.5f + 0.04f, 0.0f});
    pieces::Look(strip, platform::MeshShape::Box,
                 {pad.volume.size.x * 0.8f, 0.06f, pad.volume.size.z},
                 glm::vec4(0.1f, 0.95f, 0.9f, 1.0f));
}

void BuildPlatform(const MovingPlatformPiece& p, std::string name, GameObject* root) {
    // A platform without points has no first one and is placed at the origin.
    const glm::vec3* first = platform::CheckedAt(p.points, 0, "movingPlatform.points");
    GameObject* o = pieces::Object(std::move(name), root);
    o->transform().SetPosition(first ? *first : glm::vec3(0.0f));
    o->AddComponent<platform::BoxCollider>()->size = p.size;
    pieces::Look(o, platform::MeshShape::Box, p.size, p.colour);
    auto* body = o->AddComponent<platform::RigidBody>();
    // Kinematic, so forces and collisions do not push the platform.
    body->isKinematic = true;
    body->useGravity = false;
    body->mass = 5000.0f;
    auto* mover = o->AddComponent<MovingPlatform>();
    mover->points = p.points;
    mover->speed = p.speed;
    mover->waitSeconds = p.wait;
    o->SetLayer(kGroundLayer);
}

// With the plank's centre at y = 1.0 and a thickness of 0.2, the stand is 0.9 high and centred at
// 0.45. The lower bound of 0.1 keeps the stand's height positive for a plank at or below the
// ground.
void BuildSeesaw(const SeesawPiece& s, std::string name, GameObject* root) {
    // The fulcrum stands on the ground (y = 0) under the plank's middle, across it.
    const float height = std::max(0.1f, s.placement.position.y - s.size.y * 0.5f);
    GameObject* fulcrum = pieces::Object(name + "Fulcrum", root);
    fulcrum->transform().SetPosition(
        {s.placement.position.x, height * 0.5f, s.placement.position.z});
    // Only the heading is taken from the plank, so the stand remains upright when the plank is
    // placed tilted.
    fulcrum->transform().SetEulerAngles({0.0f, s.placement.rotation.y, 0.0f});
    const glm::vec3 stand{s.size.x, height, 0.3f};
    fulcrum->AddComponent<platform::BoxCollider>()->size = stand;
    pieces::Look(fulcrum, platform::MeshShape::Box, stand, glm::vec4(0.35f, 0.35f, 0.38f, 1.0f));
    GameObject* plank = pieces::Object(std::move(name), root);
    pieces::Place(plank, s.placement);
    plank->AddComponent<platform::BoxCollider>()->size = s.size;
    pieces::Look(plank, platform::MeshShape::Box, s.size, s.colour);
    auto* body = plank->AddComponent<platform::RigidBody>();
    body->mass = 300.0f;
    body->angularDrag = 2.0f;
    plank->AddComponent<Seesaw>();
    plank->SetLayer(kGroundLayer);
}

// The speed, km/h, at which a car can take the flat bend ahead of sample `from`; no limit on a
// straight, or where the road climbs (a loop, a pipe's wall), whose speed is its own.
float BendLimitKmh(const std::vector<RoadSample>& samples, std::size_t from) {
    constexpr float kNoLimit = 1.0e6f;
    const RoadSample& start = samples[from];
    std::size_t last = from;
    for (std::size_t j = from + 1;
         j < samples.size() && samples[j].distance - start.distance <= kBendLookahead; ++j) {
        // A forward.y above 0.3 is a slope of roughly 17 degrees, up or down. One such sample
        // within the lookahead lifts the limit for the whole stretch.
        if (std::abs(samples[j].forward.y) > 0.3f)
            return kNoLimit;
        last = j;
    }
    const glm::vec2 a(start.forward.x, start.forward.z);
    const glm::vec2 b(samples[last].forward.x, samples[last].forward.z);
    // At the road's last sample nothing lies ahead, so last is still from. A near-vertical
    // direction has no usable heading and could not be normalized.
    if (last == from || glm::length(a) < 1e-3f || glm::length(b) < 1e-3f)
        return kNoLimit;
    // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents
    // that.
    const float turn =
        std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
    if (turn < 1e-3f)
        return kNoLimit;
    // Arc length over angle gives the radius, and the speed follows from v² / r = grip. A turn of
    // 0.5 rad over 16 m has a radius of 32 m, which allows sqrt(7 * 32), about 15 m/s or 54 km/h.
    const float radius = (samples[last].distance - start.distance) / turn;
    return 3.6f * std::sqrt(kBendGrip * radius);
}

}  // namespace

// A preset takes precedence: the piece's own points are ignored when it has one.
std::vector<std::vector<RoadPoint>> RoadParts(const RoadPiece& road) {
    if (road.preset)
        return ExpandRoadPreset(*road.preset);
    return {road.points};
}

void BuildRoads(const LevelFile& level, GameObject* root) {
    for (std::size_t i = 0; i < level.roads.size(); ++i) {
        const RoadPiece& road = level.roads[i];
        GameObject* o = pieces::Object("Road" + std::to_string(i + 1), root);
        RoadLook look;
        look.colour = road.colour;
        // Counts on across the parts of one road, so the two parts of a jump do not repeat a chunk
        // name.
        int chunkNumber = 0;
        for (const std::vector<RoadPoint>& part : RoadParts(road)) {
            // A faulty point list gives an empty curve and a mesh without chunks, leaving the road
            // object with no children.
            RoadMesh mesh = BuildRoadMesh(RoadCurve(part), look);
            for (RoadChunk& chunk : mesh.chunks)
                BuildChunk(chunk, road, "Chunk" + std::to_string(++chunkNumber), o);
        }
    }
}

void BuildActivePieces(const LevelFile& level, GameObject* root, GameContent& content) {
    for (std::size_t i = 0; i < level.boostPads.size(); ++i)
        BuildBoostPad(level.boostPads[i], "BoostPad" + std::to_string(i + 1), root, content);
    for (std::size_t i = 0; i < level.platforms.size(); ++i)
        BuildPlatform(level.platforms[i], "Platform" + std::to_string(i + 1), root);
    for (std::size_t i = 0; i < level.seesaws.size(); ++i)
        BuildSeesaw(level.seesaws[i], "Seesaw" + std::to_string(i + 1), root);
}

std::vector<AutopilotWaypoint> RouteWaypoints(const LevelFile& level, float scale, float cap) {
    std::vector<AutopilotWaypoint> route;
    for (const RoutePoint& point : level.route) {
        // A negative road index marks a point driven to directly. Its speed follows scale in both
        // directions, up to cap, but a jump keeps its authored speed untouched, since that decides
        // where the car lands.
        if (point.road < 0) {
            const float speed = point.jump ? point.speedKmh : std::min(point.speedKmh * scale, cap);
            route.push_back({point.position, speed, point.nitro});
            continue;
        }
        // Along a road, a scale below 1 does not slow the car: 100 km/h at scale 0.8 stays 100,
        // where a free point would drop to 80. At scale 1.5 with a cap of 130 it becomes 130. This
        // is the upper bound that bends can lower further down.
        const float speed =
            point.jump ? point.speedKmh : std::min(point.speedKmh * std::max(scale, 1.0f), cap);
        const RoadPiece* road = platform::CheckedAt(level.roads, point.road, "route.road");
        // An entry naming a road the level does not have adds no waypoints.
        if (!road)
            continue;
        for (const std::vector<RoadPoint>& part : RoadParts(*road)) {
            const RoadCurve curve(part);
            const std::vector<RoadSample>& samples = curve.samples();
            // Restarts for each part, so each part's first sample is kept.
            float next = 0.0f;
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const RoadSample& s = samples[i];
                const bool end = i + 1 == samples.size();
                // Samples closer than the step are skipped, except the last, which must stay so
                // that the route reaches the road's end. Samples at 0, 4, 8, 12 and 15 m give
                // waypoints at 0, 8 and 15.
                if (s.distance < next && !end)
                    continue;
                next = s.distance + kRouteStep;
                // Never below the authored speed, which the starting car drives.
                const float here =
                    point.jump
                        ? speed
                        : std::min(speed, std::max(point.speedKmh, BendLimitKmh(samples, i)));
                AutopilotWaypoint w{s.position, here, point.nitro};
                w.alongRoad = true;
                route.push_back(w);
            }
        }
    }
    return route;
}

}  // namespace game
