/*
 * Checks that a collider made from raw vertices and indices carries a body, answers rays and copes
 * with malformed index lists. MakeFloor fills the mesh before the first step, and each test then
 * steps the scene and probes the floor from above.
 */
#include <gtest/gtest.h>

#include <vector>

#include "physics/physics_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace {

using namespace physics_test;
using platform::Physics;
using platform::TriangleMeshCollider;
using testing_support::TestScene;

// A floor of two triangles, 20 m square at y = 0, and a concave gutter beside it: what a road
// or a half-pipe is made of.
TriangleMeshCollider* MakeFloor(TestScene& scene, std::vector<std::uint32_t> indices) {
    auto* floor = scene.Make("Floor")->AddComponent<TriangleMeshCollider>();
    floor->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    floor->indices = std::move(indices);
    return floor;
}

TEST(TriangleMesh, ABoxRestsOnItAndARayFindsIt) {
    TestScene scene;
    // Both triangles are wound so that their normals point up. They share the diagonal from corner
    // 0 to corner 2, and the box at (2, 2) and the ray at (-5, -5) both meet the floor on that
    // seam.
    auto* floor = MakeFloor(scene, {0, 2, 1, 0, 3, 2});
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {2.0f, 3.0f, 2.0f});
    scene.Step(3.0f);

    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    auto hit = Physics::Raycast({-5.0f, 10.0f, -5.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, floor);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
}

TEST(TriangleMesh, BadIndicesAreLeftOutAndNoTriangleAtAllIsReported) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> indices;
        // True if a triangle survives: the ray then hits and no error is logged. False expects the
        // reverse of both.
        bool surface;
    };
    // With four vertices the valid indices are 0 to 3. In the first case {0, 2, 1} is kept, {0, 9,
    // 2} is dropped for its 9, and the 7 left over makes no triangle.
    const Case cases[] = {
        {"one good triangle among bad ones", {0, 2, 1, 0, 9, 2, 7}, true},
        {"only indices past the vertices", {4, 5, 6}, false},
        {"no whole triangle", {0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        MakeFloor(scene, c.indices);
        scene.Step(0.1f);
        // Aimed at (5, -5), inside triangle {0, 2, 1}, the one that the first case keeps.
        EXPECT_EQ(Physics::Raycast({5.0f, 10.0f, -5.0f}, {0.0f, -1.0f, 0.0f}).has_value(),
                  c.surface);
        EXPECT_EQ(scene.HasLog(platform::LogLevel::Error,
                               "TriangleMeshCollider on Floor has no triangle"),
                  !c.surface);
    }
}

}  // namespace
