/*
 * Follows a road through its stages: control points become a RoadCurve of samples (position,
 * forward, right, up, distance, pipe), BuildRoadMesh cuts the curve into chunks with drawn and
 * collider geometry, and ExpandRoadPreset yields one point list per separate stretch of road.
 * Expected values come from plain geometry such as arc length, sines and ballistic flight rather
 * than from stored results. Roads here start along +z with +x to the right and y up, which is what
 * the sign checks rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/road_curve.h"
#include "content/road_mesh.h"
#include "content/road_presets.h"
#include "level/road_point.h"

namespace {

using game::RoadCurve;
using game::RoadPoint;
using game::RoadPreset;
using game::RoadPresetKind;
using game::RoadSample;

// Builds points that share one width and keep RoadPoint's defaults for everything else, so a test
// sets only the fields it is about.
std::vector<RoadPoint> Points(std::initializer_list<glm::vec3> at, float width = 8.0f) {
    std::vector<RoadPoint> points;
    for (const glm::vec3& p : at) {
        RoadPoint point;
        point.position = p;
        point.width = width;
        points.push_back(point);
    }
    return points;
}

// Expands a preset with all but its kind left at the defaults. A part the preset does not have
// makes at() throw, which fails the test instead of reading past the list.
RoadCurve Preset(RoadPresetKind kind, std::size_t part = 0) {
    RoadPreset preset;
    preset.kind = kind;
    return RoadCurve(game::ExpandRoadPreset(preset).at(part));
}

TEST(RoadCurve, ALoopCarriesItsUpRoundWithoutTwisting) {
    const RoadCurve loop = Preset(RoadPresetKind::Loop);
    ASSERT_FALSE(loop.empty());
    const RoadSample* top = &loop.samples().front();
    for (const RoadSample& s : loop.samples()) {
        // The road never rolls over about its own direction: its right-hand edge keeps
        // pointing across the level all the way round (leaning a little with the sideways
        // move that takes the exit past the entry).
        EXPECT_GT(s.right.x, 0.85f) << "at " << s.distance << " m";
        EXPECT_NEAR(glm::dot(s.up, s.forward), 0.0f, 1e-4f);
        if (s.position.y > top->position.y)
            top = &s;
    }
    EXPECT_NEAR(top->position.y, 20.0f, 0.5f);  // the default radius is 10 m
    EXPECT_LT(top->up.y, -0.99f) << "upside down at the top, facing the loop's centre";
    // The road must leave level and heading along +z, so any roll gathered on the way round would
    // show in the last sample.
    EXPECT_GT(loop.samples().back().up.y, 0.999f);
    EXPECT_GT(loop.samples().back().forward.z, 0.999f);
}

TEST(RoadCurve, TurnsGetMoreSamplesThanStraightsAndNoneTurnsFasterThanTheLimit) {
    // Three roads of about 100 m: straight, a quarter turn, and a hairpin of about 32 m radius.
    const float r90 = 100.0f / (0.5f * 3.14159265f);
    // Radius is length over angle: 100 m over a quarter turn gives about 63.7 m, and over a half
    // turn about 31.8 m. Equal lengths mean that the sample counts differ through curvature alone.
    const float r180 = 100.0f / 3.14159265f;
    // Seven points at equal angles on a flat circle, starting at the origin along +z and bending
    // towards +x. A 90 degree arc puts them 15 degrees apart, a 180 degree arc 30.
    auto arc = [](float radius, float degrees) {
        std::vector<RoadPoint> points;
        for (int k = 0; k <= 6; ++k) {
            const float a = glm::radians(degrees) * static_cast<float>(k) / 6.0f;
            RoadPoint p;
            p.position = {radius * (1.0f - std::cos(a)), 0.0f, radius * std::sin(a)};
            points.push_back(p);
        }
        return points;
    };
    const RoadCurve straight(Points({{0, 0, 0}, {0, 0, 50}, {0, 0, 100}}));
    const RoadCurve quarter(arc(r90, 90.0f));
    const RoadCurve hairpin(arc(r180, 180.0f));
    EXPECT_LT(straight.samples().size(), quarter.samples().size());
    EXPECT_LT(quarter.samples().size(), hairpin.samples().size());
    for (const RoadCurve* curve : {&straight, &quarter, &hairpin}) {
        EXPECT_NEAR(curve->length(), 100.0f, 1.0f);
        const auto& s = curve->samples();
        for (std::size_t i = 1; i < s.size(); ++i) {
            // Rounding can push the dot product of two nearly equal directions just past 1, where
            // acos returns NaN and the comparison below would fail, hence the clamp.
            const float turn = glm::degrees(
                std::acos(std::clamp(glm::dot(s[i - 1].forward, s[i].forward), -1.0f, 1.0f)));
            EXPECT_LE(turn, RoadCurve::kMaxTurnDegrees + 0.5f);
            EXPECT_LE(s[i].distance - s[i - 1].distance, RoadCurve::kMaxStepMetres + 0.01f);
        }
    }
}

TEST(RoadCurve, AClimbingTurnStaysSquareAcrossAndABankLowersTheRightEdge) {
    // A spiral climbing 30 m over a full turn: a frame carried along it alone would roll.
    std::vector<RoadPoint> spiral;
    // Thirteen points, each 30 degrees and 2.5 m further on, so the last lies 30 m straight above
    // the first.
    for (int k = 0; k <= 12; ++k) {
        const float a = glm::radians(30.0f * static_cast<float>(k));
        RoadPoint p;
        p.position = {40.0f * (1.0f - std::cos(a)), 2.5f * static_cast<float>(k),
                      40.0f * std::sin(a)};
        spiral.push_back(p);
    }
    const RoadCurve climb(spiral);
    for (const RoadSample& s : climb.samples())
        EXPECT_NEAR(s.right.y, 0.0f, 1e-3f) << "at " << s.distance << " m";

    std::vector<RoadPoint> banked = Points({{0, 0, 0}, {0, 0, 50}});
    // With a bank of 30 degrees the unit right vector drops by sin 30, so its y is -0.5; a
    // positive bank lowers the right-hand side.
    banked[0].bank = banked[1].bank = 30.0f;
    const RoadCurve bankedCurve(banked);
    EXPECT_NEAR(bankedCurve.samples().front().right.y, -0.5f, 1e-4f);
}

TEST(RoadCurve, BadRoadsAreRefusedWithThePointAndField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<RoadPoint> points;
        std::size_t point;
        const char* field;
    };
    // Spoils only the middle of three good points, which is why the field cases expect the fault
    // at index 1.
    auto with = [](auto change) {
        std::vector<RoadPoint> points = Points({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
        change(points[1]);
        return points;
    };
    // For a wrong number of points, the reported point is the count itself, 1 or 2001. The 2001
    // default points also coincide, so the count has to be judged before the spacing for that case
    // to name "points".
    const std::vector<Case> cases = {
        {"one point", Points({{0, 0, 0}}), 1, "points"},
        {"too many points", std::vector<RoadPoint>(2001), 2001, "points"},
        {"zero width", with([](RoadPoint& p) { p.width = 0.0f; }), 1, "width"},
        {"negative width", with([](RoadPoint& p) { p.width = -2.0f; }), 1, "width"},
        {"bank past upright", with([](RoadPoint& p) { p.bank = 91.0f; }), 1, "bank"},
        {"pipe past a tube", with([](RoadPoint& p) { p.pipe = 1.5f; }), 1, "pipe"},
        {"pipe below flat", with([](RoadPoint& p) { p.pipe = -0.1f; }), 1, "pipe"},
        {"negative wall", with([](RoadPoint& p) { p.wall = -1.0f; }), 1, "wall"},
        {"NaN coordinate", with([&](RoadPoint& p) { p.position.y = nan; }), 1, "position"},
        {"huge coordinate", with([](RoadPoint& p) { p.position.x = 1e9f; }), 1, "position"},
        {"a point said twice", with([](RoadPoint& p) {
             // Only 1 cm from the first point, not equal to it: nearness is enough for a refusal,
             // and the later point of the pair is blamed.
             p.position = {0, 0, 0.01f};
         }),
         1, "position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fault = game::FindRoadFault(c.points);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->point, c.point);
        EXPECT_EQ(fault->field, c.field);
        // A refused road gives an empty curve, and the mesh builder must accept that and return no
        // chunks.
        const RoadCurve curve(c.points);
        EXPECT_TRUE(curve.empty());
        EXPECT_TRUE(game::BuildRoadMesh(curve, {}).chunks.empty());
    }
    // Together with the one-point case this fixes the minimum at two points.
    EXPECT_FALSE(game::FindRoadFault(Points({{0, 0, 0}, {0, 0, 20}})));
}

// Every triangle faces the way its corners' normals say, so none is culled from its visible
// side.
void ExpectFacingOut(const platform::Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    for (std::size_t i = 0; i < idx.size(); i += 3) {
        const auto &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
        // The cross product points to the side from which the triangle's winding is seen. Only the
        // sign of the dot product matters, so the normals are summed without averaging; a triangle
        // with no area gives 0 and fails too.
        const glm::vec3 g = glm::cross(b.position - a.position, c.position - a.position);
        ASSERT_GT(glm::dot(g, a.normal + b.normal + c.normal), 0.0f) << "triangle " << i / 3;
    }
}

TEST(RoadMesh, ChunksJoinUpAndCarryTheRoadsCoordinates) {
    const RoadCurve road(Points({{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}}, 10.0f));
    game::RoadLook look;
    look.chunkMetres = 250.0f;
    const game::RoadMesh mesh = game::BuildRoadMesh(road, look);
    ASSERT_EQ(mesh.chunks.size(), 4u);
    for (std::size_t i = 0; i < mesh.chunks.size(); ++i) {
        const game::RoadChunk& chunk = mesh.chunks[i];
        SCOPED_TRACE("chunk " + std::to_string(i));
        ExpectFacingOut(*chunk.mesh);
        // The 7 m of slack lets a chunk run a little past the 250 m asked for instead of ending
        // exactly there.
        EXPECT_LE(chunk.mesh->boundsMax().z - chunk.mesh->boundsMin().z, 257.0f);
        // The drawn mesh is 0.6 m wider in all than the 10 m road.
        EXPECT_NEAR(chunk.mesh->boundsMax().x - chunk.mesh->boundsMin().x, 10.6f, 1e-3f);
        if (i > 0) {
            // Compared exactly, because even a tiny difference between neighbours would be a crack
            // or an overlap at the seam.
            EXPECT_EQ(chunk.mesh->boundsMin().z, mesh.chunks[i - 1].mesh->boundsMax().z);
        }
        // The driven surface, as flat as the road.
        ASSERT_FALSE(chunk.colliderIndices.empty());
        for (const glm::vec3& p : chunk.colliderVertices)
            EXPECT_NEAR(p.y, 0.0f, 1e-4f);
        for (const platform::MeshVertex& v : chunk.mesh->vertices()) {
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
            // Along the road in metres: here the distance is the z.
            EXPECT_NEAR(v.uv.y, v.position.z, 0.05f);
        }
    }
}

TEST(RoadMesh, PipesCurlFromFlatToAClosedTube) {
    struct Case {
        RoadPresetKind kind;
        float topHeight;  // of the surface's edges at the middle, for a width of 8 m
    };
    // Both heights fit a circle 8 m across: the half-pipe's edges rise to its radius, 4 m, and the
    // tube's meet at its top, 8 m.
    for (const Case& c : {Case{RoadPresetKind::HalfPipe, 4.0f}, Case{RoadPresetKind::Tube, 8.0f}}) {
        SCOPED_TRACE(c.kind == RoadPresetKind::Tube ? "tube" : "half-pipe");
        const RoadCurve curve = Preset(c.kind);
        const game::RoadMesh mesh = game::BuildRoadMesh(curve, {});
        // With a single chunk, the search for the highest collider vertex below covers the whole
        // road.
        ASSERT_EQ(mesh.chunks.size(), 1u);
        ExpectFacingOut(*mesh.chunks[0].mesh);
        float highest = 0.0f;
        for (const glm::vec3& p : mesh.chunks[0].colliderVertices)
            highest = std::max(highest, p.y);
        EXPECT_NEAR(highest, c.topHeight, 0.05f);
        // Flat where it starts.
        EXPECT_EQ(curve.samples().front().pipe, 0.0f);
    }
}

TEST(RoadPresets, ShapesMatchWhatTheyPromise) {
    RoadPreset loop;
    const auto loopRoad = game::ExpandRoadPreset(loop).at(0);
    // The exit runs beside the entry, clear of it by more than a road's width.
    EXPECT_GT(loopRoad.back().position.x - loopRoad.front().position.x, loop.width);

    RoadPreset turn;
    turn.kind = RoadPresetKind::BankedTurn;
    turn.angle = 90.0f;
    turn.radius = 30.0f;
    turn.bank = 25.0f;
    const RoadCurve banked(game::ExpandRoadPreset(turn).at(0));
    const RoadSample& middle = banked.samples()[banked.samples().size() / 2];
    // The full 25 degree bank would give -sin 25, about -0.42; the limit of -0.35 corresponds to
    // about 20 degrees.
    EXPECT_LT(middle.right.y, -0.35f) << "a right turn leans right";
    // Lifted so its low edge stays at the start's height.
    EXPECT_NEAR((middle.position + middle.right * (middle.width * 0.5f)).y, 0.0f, 0.1f);
    EXPECT_NEAR(banked.samples().back().forward.x, 1.0f, 1e-3f) << "heads right at the end";
}

TEST(RoadPresets, AJumpAtItsSpeedComesDownOnTheLandingSlope) {
    for (float kmh : {50.0f, 80.0f, 120.0f}) {
        SCOPED_TRACE(std::to_string(kmh) + " km/h");
        RoadPreset jump;
        jump.kind = RoadPresetKind::Jump;
        jump.speedKmh = kmh;
        const auto roads = game::ExpandRoadPreset(jump);
        ASSERT_EQ(roads.size(), 2u);
        const RoadCurve kicker(roads[0]), landing(roads[1]);
        const RoadSample& lip = kicker.samples().back();
        // The forward vector has unit length, so its y is the sine of the climb angle.
        EXPECT_NEAR(glm::degrees(std::asin(lip.forward.y)), game::kJumpKickerDegrees, 0.5f);
        // Fly from the lip and find the landing's surface under the flight.
        glm::vec3 at = lip.position, v = lip.forward * (kmh / 3.6f);
        // The landing slope runs between points 1 and 4 of the second road, so changing the number
        // or order of the preset's landing points means changing these indices.
        const float knuckle = roads[1][1].position.z, foot = roads[1][4].position.z;
        // A value of -1 means still in flight; a touchdown stores its z here, which ends the outer
        // loop.
        float touchdown = -1.0f;
        // Steps of 5 ms, at most 2000 of them, cap the flight at 10 s. Gravity is the only force,
        // with no drag.
        for (int step = 0; step < 2000 && touchdown < 0.0f; ++step) {
            v.y -= 9.81f * 0.005f;
            at += v * 0.005f;
            for (std::size_t i = 1; i < landing.samples().size(); ++i) {
                const RoadSample &a = landing.samples()[i - 1], &b = landing.samples()[i];
                if (at.z < a.position.z || at.z > b.position.z)
                    continue;
                // Height of the surface under the flight, by linear interpolation: between z 100
                // at height 8 and z 104 at height 6, a flight at z 101 has t 0.25 and a surface at
                // 7.5.
                const float t = (at.z - a.position.z) / (b.position.z - a.position.z);
                if (at.y < a.position.y + (b.position.y - a.position.y) * t)
                    touchdown = at.z;
            }
        }
        EXPECT_GT(touchdown, knuckle);
        EXPECT_LT(touchdown, foot);
    }
}

}  // namespace
