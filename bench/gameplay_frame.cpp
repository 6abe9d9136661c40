// The gameplay scene built from the shipped content: building it for the largest level, one
// game frame (logic, physics and behaviours) on the heaviest level while the autopilot drives,
// and the same world stepped by bare Bullet with the same car inputs. The ratio of the two frame
// medians is printed at the end.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "bare_bullet.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "gameplay/autopilot.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/engine/engine.h"
#include "platform/physics/vehicle_controller.h"
#include "runs/level_start.h"

namespace {

// Both sides advance by this step, the engine through Frame and the bare world through Drive, so
// one iteration of either benchmark covers the same stretch of game time. At 0.02 s, a drive of
// 300 frames is 6 s of play.
constexpr float kStep = 0.02f;
// Frames measured per drive before the scene is loaded again.
constexpr int kDriveFrames = 300;

std::unique_ptr<platform::Engine> MakeEngine() {
    platform::EngineConfig config;
    config.persistentDataPath =
        (std::filesystem::temp_directory_path() / "stuntyard-bench-gameplay").string();
    // Wiped before the engine is constructed, so no data from an earlier run carries over into
    // this one. Every engine here uses the same folder, so a new one must not be made while
    // another still needs its files.
    std::filesystem::remove_all(config.persistentDataPath);
    config.echoLog = false;
    config.randomSeed = 7;
    return std::make_unique<platform::Engine>(config);
}

// How much a level asks of the physics and the frame loop: its pieces and volumes.
std::size_t Weight(const game::LevelFile& level) {
    // A plain count in which every entry weighs the same: a mega ramp adds one here, although
    // AddPiece turns it into two shapes.
    return level.pieces.size() + level.items.size() + level.hurdles.size() + level.coins.size() +
           level.nitros.size() + level.checkpoints.size() + level.failVolumes.size() +
           level.landingZones.size() + level.objectives.size();
}

// The strict comparison keeps the first level met when two weigh the same, so the game run and the
// bare run choose the same one. The content must hold at least one level, because the result is
// dereferenced unconditionally.
const game::LevelFile& Heaviest(const game::GameContent& content) {
    const game::LevelFile* best = nullptr;
    for (const auto& [number, level] : content.levels) {
        if (!best || Weight(level) > Weight(*best))
            best = &level;
    }
    return *best;
}

// Starts the heaviest level the way the command line starts a level file.
int StartHeaviest(bool autopilot) {
    const game::LevelFile& level = Heaviest(game::GameContent::Instance());
    game::LevelStartRequest request;
    request.file = level.path;
    request.autopilot = autopilot;
    std::string error;
    if (!game::PrepareLevelStart(request, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return level.number;
}

// Goes from the tagged controller object to its GamePlayManager and on to the car. The result is
// null while any link is absent, which LoadAndReachDriving relies on while it waits for the scene.
// The measured loops use the result directly, as they run after that wait.
platform::GameObject* PlayerCar() {
    platform::GameObject* holder = platform::GameObject::FindWithTag("GameController");
    auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    return director ? director->PlayerCar : nullptr;
}

// Loads the gameplay scene and runs it to the moment the car answers to the controls.
void LoadAndReachDriving(platform::Engine& engine) {
    platform::SceneManager::LoadScene("GamePlay");
    // The bound is 2000 frames, 40 s of game time, so the wait ends even if control is never
    // handed over.
    for (int i = 0; i < 2000; ++i) {
        engine.Frame(kStep);
        // Looked up again after each frame rather than kept, since loading the scene replaces its
        // objects and the car may not be there yet.
        platform::GameObject* car = PlayerCar();
        auto* vehicle = car ? car->GetComponent<platform::VehicleController>() : nullptr;
        if (vehicle && vehicle->canControl)
            return;
    }
}

struct Inputs {
    float throttle, brake, steer;
};

// The autopilot's inputs, one per step of a measured drive, for the bare Bullet run.
std::vector<Inputs> AutopilotInputs() {
    auto engine = MakeEngine();
    game::RegisterGameScenes(engine->scenes());
    StartHeaviest(true);
    LoadAndReachDriving(*engine);
    std::vector<Inputs> inputs;
    for (int i = 0; i < kDriveFrames; ++i) {
        // The frame runs first and the inputs are read after it, so entry i holds what the
        // autopilot had set by the end of frame i. Reading starts only once the car can be
        // controlled, which leaves the countdown out of the recording.
        engine->Frame(kStep);
        auto* vehicle = PlayerCar()->GetComponent<platform::VehicleController>();
        inputs.push_back({vehicle->throttleInput, vehicle->brakeInput, vehicle->steerInput});
    }
    return inputs;
}

void BM_BuildGamePlayScene(benchmark::State& state) {
    auto engine = MakeEngine();
    game::RegisterGameScenes(engine->scenes());
    const int number = StartHeaviest(false);
    for (auto _ : state) {
        // The load (the old scene unloaded, the new one built and awoken) and its first frame.
        platform::SceneManager::LoadScene("GamePlay");
        engine->Frame(kStep);
    }
    state.SetLabel("level " + std::to_string(number) + ", " +
                   std::to_string(engine->AllObjects().size()) + " objects");
}

// The gameplay scene built for one shipped level by its number, as for the heaviest above. The
// courses of career 14 to 20 and special 44 to 55 are mostly roads and stunt presets, whose
// meshes and triangle surfaces are made at the load, so their build is measured one by one.
void BM_BuildLevel(benchmark::State& state) {
    auto engine = MakeEngine();
    game::RegisterGameScenes(engine->scenes());
    const game::LevelFile* level =
        game::GameContent::Instance().Level(static_cast<int>(state.range(0)));
    game::LevelStartRequest request;
    request.file = level ? level->path : "";
    std::string error;
    // The null test comes first, so a number without a level never reaches PrepareLevelStart.
    // Either failure marks the benchmark as skipped and returns before the timed loop.
    if (!level || !game::PrepareLevelStart(request, &error)) {
        state.SkipWithError(("no level to build: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        platform::SceneManager::LoadScene("GamePlay");
        engine->Frame(kStep);
    }
    state.SetLabel(level->name + ", " + std::to_string(engine->AllObjects().size()) + " objects");
}

void BM_GameFrame(benchmark::State& state) {
    auto engine = MakeEngine();
    game::RegisterGameScenes(engine->scenes());
    const int number = StartHeaviest(true);
    LoadAndReachDriving(*engine);
    // Counts frames since the last load, not iterations in total: it goes back to zero with each
    // reload, while the speed sum and sample count run on over all drives.
    int frames = 0;
    double speedSum = 0.0;
    long long samples = 0;
    for (auto _ : state) {
        engine->Frame(kStep);
        // Samples at frames 0, 50, 100, 150, 200 and 250, six per drive. The clock is stopped
        // meanwhile, so the lookup is not charged to the frame, and sampling rarely keeps down the
        // cost of pausing.
        if (frames % 50 == 0) {
            state.PauseTiming();
            if (auto* vehicle = PlayerCar()->GetComponent<platform::VehicleController>())
                speedSum += vehicle->speed();
            ++samples;
            state.ResumeTiming();
        }
        // After 300 frames the level starts afresh outside the timing, so every measured frame
        // belongs to the same opening part of the drive, however many iterations the library asks
        // for.
        if (++frames == kDriveFrames) {
            state.PauseTiming();
            LoadAndReachDriving(*engine);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("level " + std::to_string(number));
    // The car really drives while it is measured.
    state.counters["km/h"] = samples ? speedSum / static_cast<double>(samples) : 0.0;
}

// ---- the same world with bare Bullet ----

using bench::BareVehicleWorld;
using bench::Bt;

// The components are passed by name because the orders differ: btQuaternion takes x, y, z, w,
// while glm's constructor takes w first.
btTransform Pose(const game::Placement& at) {
    const glm::quat q = platform::Transform::FromEuler(at.rotation);
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(at.position));
}

// Builds a ramp from six points: the four bottom corners and the top edge at +z. A size of (4, 2,
// 10) gives a floor at y = -1 and a top edge at y = 1, z = 5, or z = -5 when flipped. The offset
// is added after the flip, so it keeps its direction.
std::unique_ptr<btConvexHullShape> Wedge(glm::vec3 s, glm::vec3 offset, bool flipped) {
    auto hull = std::make_unique<btConvexHullShape>();
    const float w = s.x * 0.5f, h = s.y * 0.5f, l = s.z * 0.5f;
    const float dir = flipped ? -1.0f : 1.0f;
    for (glm::vec3 p : {glm::vec3(-w, -h, -l), glm::vec3(w, -h, -l), glm::vec3(-w, -h, l),
                        glm::vec3(w, -h, l), glm::vec3(-w, h, l), glm::vec3(w, h, l)}) {
        // Negating both z and x is a half turn about the vertical axis, not a mirror image.
        p.z *= dir;
        p.x *= dir;
        // Passing false puts off the bounds update for each point, so recalcLocalAabb must follow
        // once all six are in.
        hull->addPoint(Bt(p + offset), false);
    }
    hull->recalcLocalAabb();
    return hull;
}

// A level and its car rebuilt as plain Bullet bodies, with none of the engine's objects or
// behaviours. The constructor fills the world once, and each Step then replays one recorded set of
// inputs.
struct BareWorld : BareVehicleWorld {
    void Add(std::unique_ptr<btCollisionShape> shape, btTransform pose, float mass, bool trigger,
             bool gravity = true) {
        // Bullet treats zero mass as immovable, so such shapes go to AddStatic. Only this path
        // uses the trigger flag; a body with mass is always solid.
        if (mass <= 0.0f) {
            AddStatic(std::move(shape), pose, trigger);
            return;
        }
        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_startWorldTransform = pose;
        auto body = std::make_unique<btRigidBody>(info);
        // Gravity has to be cleared after this call, because adding a body to the world gives it
        // the world's gravity and would undo an earlier setting.
        world.addRigidBody(body.get());
        if (!gravity)
            body->setGravity(btVector3(0, 0, 0));
        // The world and the body hold only raw pointers, so both owners are stored here for as
        // long as the world is in use. Moving a unique_ptr leaves the address unchanged.
        objects.push_back(std::move(body));
        shapes.push_back(std::move(shape));
    }

    void AddPiece(const game::Piece& piece) {
        const glm::vec3 s = piece.size;
        const btTransform pose = Pose(piece.placement);
        switch (piece.type) {
            case game::PieceType::Box:
                Add(std::make_unique<btBoxShape>(Bt(s * 0.5f)), pose, piece.mass, false);
                break;
            case game::PieceType::Ramp:
                Add(Wedge(s, glm::vec3(0.0f), false), pose, piece.mass, false);
                break;
            case game::PieceType::Cylinder:
                Add(std::make_unique<btCylinderShape>(Bt(s * 0.5f)), pose, piece.mass, false);
                break;
            case game::PieceType::Sphere:
                // A sphere has one radius, so the largest side decides it: a size of (2, 4, 3)
                // gives a radius of 2.
                Add(std::make_unique<btSphereShape>(std::fmax(s.x, std::fmax(s.y, s.z)) * 0.5f),
                    pose, piece.mass, false);
                break;
            // Two wedges share the length, 80% slope and 20% lip, with their undersides level. For
            // a size of (10, 20, 100) the flipped slope falls from y = 10 at z = -50 to y = -10 at
            // z = 30, and the lip climbs from there to y = -8 at z = 50. Both are static whatever
            // the piece's mass.
            case game::PieceType::MegaRamp: {
                const glm::vec3 slope{s.x, s.y, s.z * 0.8f};
                Add(Wedge(slope, glm::vec3(0.0f, 0.0f, -s.z * 0.1f), true), pose, 0.0f, false);
                const glm::vec3 lip{s.x, s.y * 0.1f, s.z * 0.2f};
                Add(Wedge(lip, glm::vec3(0.0f, -s.y * 0.5f + lip.y * 0.5f, s.z * 0.4f), false),
                    pose, 0.0f, false);
                break;
            }
        }
    }

    void AddTrigger(const game::Volume& v) {
        Add(std::make_unique<btBoxShape>(Bt(v.size * 0.5f)), Pose(v.placement), 0.0f, true);
    }

    BareWorld(const game::LevelFile& level, const game::CarRecord& car) {
        tuning = car.tuning;
        // Static pieces never move: bare Bullet at its best skips their bounds each step.
        world.setForceUpdateAllAabbs(false);
        AddChassis(std::make_unique<btBoxShape>(Bt(car.bodySize * 0.5f)),
                   btTransform::getIdentity(), car.mass, Pose(level.start));

        for (const game::Piece& piece : level.pieces)
            AddPiece(piece);
        for (const game::LevelItem& item : level.items)
            AddPiece(item.piece);
        for (const game::Piece& hurdle : level.hurdles)
            AddPiece(hurdle);
        // Unlike the checkpoints, fail volumes and finishes below, landing zones are added as
        // solid boxes that the car can touch down on.
        for (const game::Volume& zone : level.landingZones)
            Add(std::make_unique<btBoxShape>(Bt(zone.size * 0.5f)), Pose(zone.placement), 0.0f,
                false);
        for (const game::Checkpoint& c : level.checkpoints)
            AddTrigger(c.volume);
        for (const game::FailVolume& f : level.failVolumes)
            AddTrigger(f.volume);
        for (const game::Objective& o : level.objectives)
            AddTrigger(o.finish);
        for (glm::vec3 at : level.nitros)
            AddTrigger({{at, glm::vec3(0.0f)}, glm::vec3(2.0f)});
        // A mass of 1 makes each coin a dynamic body that can be knocked away, and without gravity
        // it hangs in place until something touches it.
        for (glm::vec3 at : level.coins)
            Add(std::make_unique<btSphereShape>(0.45f),
                btTransform(btQuaternion::getIdentity(), Bt(at)), 1.0f, false, false);

        AddWheels(car.wheelPositions, car.suspensionDistance, car.wheelRadius);
    }

    void Step(const Inputs& in) {
        Drive(kStep, in.throttle, in.brake, in.steer, tuning.maxSpeedKmh);
    }
};

void BM_BareBulletFrame(benchmark::State& state) {
    // Recorded before the second engine is made: the recording engine is destroyed when the call
    // returns, so the data folder they share is free to be wiped.
    const std::vector<Inputs> inputs = AutopilotInputs();
    auto engine = MakeEngine();
    game::GameContent& content = game::GameContent::Instance();
    const game::LevelFile& level = Heaviest(content);
    auto world = std::make_unique<BareWorld>(level, content.cars.front());
    // The countdown: the car settles before it drives.
    for (int i = 0; i < 50; ++i)
        world->Step({0.0f, 0.0f, 0.0f});
    std::size_t frame = 0;
    double speedSum = 0.0;
    long long samples = 0;
    for (auto _ : state) {
        world->Step(inputs[frame]);
        // Same sampling rhythm as in BM_GameFrame, so the two km/h counters can be compared to see
        // whether both cars really drive alike. The factor 3.6 turns metres per second into km/h.
        if (frame % 50 == 0) {
            state.PauseTiming();
            speedSum += world->chassis->getLinearVelocity().length() * 3.6;
            ++samples;
            state.ResumeTiming();
        }
        // The recording has run out, so the world is rebuilt and settled again for 50 steps (1 s)
        // with the clock stopped, and the replay returns to its first entry.
        if (++frame == inputs.size()) {
            state.PauseTiming();
            world = std::make_unique<BareWorld>(level, content.cars.front());
            for (int i = 0; i < 50; ++i)
                world->Step({0.0f, 0.0f, 0.0f});
            frame = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("level " + std::to_string(level.number));
    state.counters["km/h"] = samples ? speedSum / static_cast<double>(samples) : 0.0;
}

BENCHMARK(BM_BuildGamePlayScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Both ends of a DenseRange are included, so this registers 7 + 12 = 19 runs.
BENCHMARK(BM_BuildLevel)
    ->ArgName("level")
    ->DenseRange(14, 20)
    ->DenseRange(44, 55)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(BM_BareBulletFrame)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Zero means not measured. The value comes in the time unit of its benchmark, so the two must be
// registered with the same unit for the ratio to hold.
double g_gameNs = 0.0;
double g_bareNs = 0.0;

// Prints the usual console table and, on the way, picks out the two times that main divides. Each
// matching run overwrites the last; with repetitions the aggregates are reported after the single
// runs, so the median is what remains.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            // Compares the bare function name, since the full run name also carries suffixes such
            // as the minimum time.
            if (run.run_name.function_name == "BM_GameFrame")
                g_gameNs = run.GetAdjustedRealTime();
            else if (run.run_name.function_name == "BM_BareBulletFrame")
                g_bareNs = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A filter that leaves out either benchmark keeps its time at zero, and then no ratio is
    // printed. With 500 for the game and 250 for Bullet the line shows 2.000.
    if (g_gameNs > 0.0 && g_bareNs > 0.0)
        std::printf("game frame / bare Bullet step: %.3f\n", g_gameNs / g_bareNs);
    return 0;
}
