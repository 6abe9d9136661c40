/*
 * Checks that a road written in a level file ends up in the scene as exactly the geometry the mesh
 * builder makes from the same points. A shipped level gets one extra road piece, is saved to the
 * test scene's data folder, loaded and built into game objects; the same road is also set up by
 * hand in code. The two are then compared chunk by chunk, in order, for both the drawn mesh and
 * the collider.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "content/gameplay_scene.h"
#include "content/road_builder.h"
#include "content/road_curve.h"
#include "content/road_mesh.h"
#include "level/level_file.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/triangle_mesh_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "services/game_config.h"
#include "support/test_scene.h"

namespace {

// Bytes are compared, not values with a tolerance, so even 0.0 and -0.0 count as different. The
// vertex counts are compared first, which keeps memcmp within both arrays.
bool SameBytes(const platform::Mesh& a, const platform::Mesh& b) {
    return a.vertices().size() == b.vertices().size() && a.indices() == b.indices() &&
           std::memcmp(a.vertices().data(), b.vertices().data(),
                       a.vertices().size() * sizeof(platform::MeshVertex)) == 0;
}

// A shipped level with one road added, written as a designer would write it.
std::string LevelWithRoad(const std::string& folder) {
    const std::string shipped =
        platform::PathJoin(game::GameConfig::ContentDir(), "levels/level_01.json");
    platform::Json level = platform::ParseJson(platform::ReadFile(shipped).value()).value();
    level["pieces"].push_back(platform::Json::parse(R"({
        "type": "road", "width": 9, "wall": 0.5, "colour": "#336699",
        "points": [
            {"position": [0, 0, 0]},
            {"position": [10, 2, 60], "bank": 20},
            {"position": [40, 4, 110], "bank": -10, "pipe": 0.4, "width": 12},
            {"position": [40, 0, 400], "wall": 0}
        ]})"));
    const std::string path = platform::PathJoin(folder, "road.json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller loads it.
    std::ofstream(path) << level.dump(2);
    return path;
}

TEST(RoadPiece, AFileBuiltRoadIsTheSameMeshAsATestBuiltOneAndIsDrivenOn) {
    testing_support::TestScene scene;
    std::string error;
    const std::optional<game::LevelFile> level =
        game::LoadLevelFile(LevelWithRoad(scene.dataPath()), &error);
    ASSERT_TRUE(level) << error;
    ASSERT_EQ(level->roads.size(), 1u);

    auto point = [](glm::vec3 at, float width, float bank, float pipe, float wall) {
        game::RoadPoint p;
        p.position = at;
        p.width = width;
        p.bank = bank;
        p.pipe = pipe;
        p.wall = wall;
        return p;
    };
    // Spells out what the file leaves implied: width 9 and wall 0.5 come from the road unless a
    // point gives its own, as the third does with width 12 and the last with wall 0, and a missing
    // bank or pipe is 0.
    const std::vector<game::RoadPoint> byHand = {
        point({0, 0, 0}, 9, 0, 0, 0.5f), point({10, 2, 60}, 9, 20, 0, 0.5f),
        point({40, 4, 110}, 12, -10, 0.4f, 0.5f), point({40, 0, 400}, 9, 0, 0, 0)};
    game::RoadLook look;
    // The colour is taken from the loaded road; the rest of the look stays at its defaults, which
    // the level builder must use too for the bytes to match.
    look.colour = level->roads[0].colour;
    const game::RoadMesh expected = game::BuildRoadMesh(game::RoadCurve(byHand), look);
    // The points span about 409 m in straight lines. Requiring two chunks makes sure that the
    // comparison below also covers a road that is split.
    ASSERT_EQ(expected.chunks.size(), 2u);

    scene.engine().BeginBuild();
    platform::GameObject* root = game::BuildLevelGeometry(*level, game::GameContent::Instance());
    scene.engine().EndBuild();
    platform::Transform* road = root->transform().Find("Road1");
    ASSERT_TRUE(road);
    // Each chunk is one child of the road, in the order of the expected list, so the index pairs
    // them up.
    ASSERT_EQ(static_cast<std::size_t>(road->childCount()), expected.chunks.size());
    for (std::size_t i = 0; i < expected.chunks.size(); ++i) {
        SCOPED_TRACE("chunk " + std::to_string(i));
        platform::GameObject& chunk = road->GetChild(static_cast<int>(i))->gameObject();
        auto* drawn = chunk.GetComponent<platform::MeshRenderer>();
        ASSERT_TRUE(drawn && drawn->mesh);
        EXPECT_TRUE(SameBytes(*drawn->mesh, *expected.chunks[i].mesh));
        auto* surface = chunk.GetComponent<platform::TriangleMeshCollider>();
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->indices, expected.chunks[i].colliderIndices);
        EXPECT_EQ(chunk.layer(), 11) << "landings count on it";
    }
}

}  // namespace
