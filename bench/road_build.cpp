// Building a road as a level load does: a 2 km road of 400 control points that wanders, climbs
// and banks, turned into its curve, its drawn chunks and its driven surface, and in the same
// run that surface handed to the physics world (where Bullet builds its triangle tree).

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench_world.h"
#include "content/road_curve.h"
#include "content/road_mesh.h"
#include "level/road_point.h"
#include "platform/core/game_object.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace {

// 400 points 5 m apart: a road that swings from side to side, over hills, leaning into its
// bends, with a half-pipe stretch in its middle.
std::vector<game::RoadPoint> TwoKilometres() {
    std::vector<game::RoadPoint> points;
    for (int i = 0; i < 400; ++i) {
        const float s = 5.0f * static_cast<float>(i);
        game::RoadPoint p;
        p.position = {40.0f * std::sin(s / 90.0f), 8.0f * std::sin(s / 160.0f), s};
        p.width = 10.0f;
        p.bank = 20.0f * std::cos(s / 90.0f);
        p.pipe = i > 180 && i < 220 ? 0.5f : 0.0f;
        p.wall = 0.5f;
        points.push_back(p);
    }
    return points;
}

void BM_RoadMeshAndCollider(benchmark::State& state) {
    const std::vector<game::RoadPoint> points = TwoKilometres();
    std::size_t triangles = 0, colliderTriangles = 0;
    for (auto _ : state) {
        const game::RoadCurve curve(points);
        game::RoadMesh mesh = game::BuildRoadMesh(curve, {});
        benchmark::DoNotOptimize(mesh);
        triangles = colliderTriangles = 0;
        for (const game::RoadChunk& chunk : mesh.chunks) {
            triangles += chunk.mesh->triangleCount();
            colliderTriangles += chunk.colliderIndices.size() / 3;
        }
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["collider_triangles"] = static_cast<double>(colliderTriangles);
}

void BM_RoadIntoPhysicsWorld(benchmark::State& state) {
    platform::EngineConfig config;
    config.persistentDataPath =
        (std::filesystem::temp_directory_path() / "stuntyard-bench-road").string();
    config.echoLog = false;
    platform::Engine engine(config);
    const std::vector<game::RoadPoint> points = TwoKilometres();
    for (auto _ : state) {
        const game::RoadCurve curve(points);
        game::RoadMesh mesh = game::BuildRoadMesh(curve, {});
        std::vector<platform::GameObject*> made;
        for (game::RoadChunk& chunk : mesh.chunks) {
            platform::GameObject* o = platform::GameObject::Create("Road");
            auto* collider = o->AddComponent<platform::TriangleMeshCollider>();
            collider->vertices = std::move(chunk.colliderVertices);
            collider->indices = std::move(chunk.colliderIndices);
            made.push_back(o);
        }
        // The step that puts the new colliders into the world builds their shapes.
        engine.physics().Step(bench::kStep);
        state.PauseTiming();
        for (platform::GameObject* o : made)
            platform::GameObject::DestroyImmediate(o);
        engine.physics().Step(bench::kStep);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_RoadMeshAndCollider)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RoadIntoPhysicsWorld)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const auto* build = reporter.Find("BM_RoadMeshAndCollider"))
        bench::PrintFigure("2 km road of 400 points: mesh and collider", build->cpuNs / 1e6, "ms",
                           30.0);
    if (const auto* world = reporter.Find("BM_RoadIntoPhysicsWorld"))
        bench::PrintFigure("the same, and its surface into the physics world", world->cpuNs / 1e6,
                           "ms", 30.0);
    return 0;
}
