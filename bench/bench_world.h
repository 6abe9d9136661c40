// The level-sized world the frame and physics benchmarks share: a flat 400 m x 400 m ground,
// 341 static boxes and 43 convex ramps under one level object, 100 pickups (trigger boxes, which
// may spin every frame) and a car on four ray-cast wheels driving circles through twenty of
// them. Built through our layer, or with bare Bullet out of the same plain data.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include "bare_bullet.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"

namespace bench {

constexpr float kStep = 0.02f;
constexpr float kThrottle = 0.5f;
constexpr float kSteer = 0.3f;
// Capped so that the car keeps to its circle (radius about 15 m) instead of sliding out.
constexpr float kTopSpeedKmh = 30.0f;

// The level, as plain data both builds read.
struct Block {
    glm::vec3 position;
    glm::vec3 size;
    float yawDegrees;
};
struct Level {
    std::vector<Block> boxes;
    std::vector<glm::vec3> ramps;  // wedge origins
    std::vector<Block> pickups;
};

inline const std::vector<glm::vec3>& RampPoints() {
    static const std::vector<glm::vec3> points = {{-3, 0, 0}, {3, 0, 0},      {-3, 0, 10},
                                                  {3, 0, 10}, {-3, 2.5f, 10}, {3, 2.5f, 10}};
    return points;
}

inline Level MakeLevel() {
    Level level;
    // A grid of boxes and ramps over 400 m x 400 m, clear of the car's circle (radius ~15 m).
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            glm::vec3 at(-190.0f + 20.0f * static_cast<float>(i), 0.0f,
                         -190.0f + 20.0f * static_cast<float>(j));
            if (glm::length(at) < 45.0f)
                continue;
            if ((i * 20 + j) % 9 == 0) {
                level.ramps.push_back(at);
            } else {
                float s = 2.0f + static_cast<float>((i + 2 * j) % 5);
                level.boxes.push_back({at + glm::vec3(0.0f, s * 0.5f, 0.0f), glm::vec3(s),
                                       static_cast<float>((i * 37 + j * 11) % 90)});
            }
        }
    }
    // Twenty pickups on the car's circle, eighty elsewhere.
    for (int k = 0; k < 20; ++k) {
        float a = static_cast<float>(k) * 0.314159f;
        glm::vec3 at(15.0f * (1.0f - std::cos(a)), 1.0f, 15.0f * std::sin(a));
        level.pickups.push_back({at, glm::vec3(2.0f), 0.0f});
    }
    for (int k = 0; k < 80; ++k) {
        float a = static_cast<float>(k) * 0.0785f;
        level.pickups.push_back(
            {glm::vec3(100.0f * std::cos(a), 2.0f, 100.0f * std::sin(a)), glm::vec3(4.0f), 0.0f});
    }
    return level;
}

inline const std::array<glm::vec3, 4> kWheelAt = {
    {{-0.8f, 0.0f, 1.4f}, {0.8f, 0.0f, 1.4f}, {-0.8f, 0.0f, -1.4f}, {0.8f, 0.0f, -1.4f}}};
constexpr float kCarMass = 1200.0f;
inline const glm::vec3 kShellSize(1.8f, 0.6f, 4.2f);
inline const glm::vec3 kShellCenter(0.0f, 0.45f, 0.0f);
inline const glm::vec3 kCarStart(0.0f, 0.6f, 0.0f);

// A pickup turning about its vertical axis, as collectables do.
class Spin : public platform::Behaviour {
  public:
    void Update() override {
        transform().Rotate({0.0f, 90.0f * platform::Time::deltaTime(), 0.0f});
    }
};

// ---- through our layer ----

struct LayerWorld {
    std::unique_ptr<platform::Engine> engine;
    platform::VehicleController* car = nullptr;

    explicit LayerWorld(bool spinningPickups = false) {
        platform::EngineConfig config;
        config.persistentDataPath =
            (std::filesystem::temp_directory_path() / "stuntyard-bench-world").string();
        config.echoLog = false;
        engine = std::make_unique<platform::Engine>(config);
        Level level = MakeLevel();
        using platform::GameObject;
        GameObject* root = GameObject::Create("Level");
        auto place = [&](const char* name, glm::vec3 at, float yaw) {
            GameObject* o = GameObject::Create(name);
            o->transform().SetParent(&root->transform(), false);
            o->transform().SetPosition(at);
            o->transform().SetEulerAngles({0.0f, yaw, 0.0f});
            return o;
        };
        GameObject* ground = place("Ground", {0.0f, -0.5f, 0.0f}, 0.0f);
        ground->AddComponent<platform::BoxCollider>()->size = glm::vec3(400.0f, 1.0f, 400.0f);
        for (const Block& b : level.boxes)
            place("Box", b.position, b.yawDegrees)->AddComponent<platform::BoxCollider>()->size =
                b.size;
        for (glm::vec3 at : level.ramps)
            place("Ramp", at, 0.0f)->AddComponent<platform::MeshCollider>()->points = RampPoints();
        for (const Block& t : level.pickups) {
            GameObject* pickup = place("Pickup", t.position, 0.0f);
            auto* box = pickup->AddComponent<platform::BoxCollider>();
            box->size = t.size;
            box->isTrigger = true;
            if (spinningPickups)
                pickup->AddComponent<Spin>();
        }

        GameObject* carObject = GameObject::Create("Car");
        carObject->transform().SetPosition(kCarStart);
        carObject->AddComponent<platform::RigidBody>()->mass = kCarMass;
        auto* shell = carObject->AddComponent<platform::BoxCollider>();
        shell->size = kShellSize;
        shell->center = kShellCenter;
        car = carObject->AddComponent<platform::VehicleController>();
        car->useControlScheme = false;
        car->throttleInput = kThrottle;
        car->steerInput = kSteer;
        car->tuning.maxSpeedKmh = kTopSpeedKmh;
        for (int i = 0; i < 4; ++i) {
            GameObject* w = GameObject::Create("Wheel");
            w->transform().SetParent(&carObject->transform(), false);
            w->transform().SetLocalPosition(kWheelAt[i]);
            car->wheels[static_cast<std::size_t>(i)] = w->AddComponent<platform::WheelCollider>();
        }
    }

    // One fixed step alone: the car's FixedUpdate, the world step and its contact callbacks.
    void Step() {
        car->FixedUpdate();
        engine->physics().Step(kStep);
        engine->physics().DispatchContacts();
    }
};

// ---- bare Bullet ----

// The same world in Bullet alone. `leaveStaticsAlone` configures it as our layer does: static
// objects get their bounding boxes once, when added, and then sleep, so that a step refreshes
// only what moves. Without it, Bullet's defaults refresh every object's box every step.
struct BareWorld : BareVehicleWorld {
    bool leaveStaticsAlone = false;

    void AddStatic(std::unique_ptr<btCollisionShape> shape, glm::vec3 at, float yaw, bool trigger) {
        btTransform pose(btQuaternion(btVector3(0, 1, 0), glm::radians(yaw)), Bt(at));
        btCollisionObject* o = BareVehicleWorld::AddStatic(std::move(shape), pose, trigger);
        if (leaveStaticsAlone) {
            world.updateSingleAabb(o);
            o->setActivationState(ISLAND_SLEEPING);
        }
    }

    explicit BareWorld(bool leaveStaticsAloneIn) : leaveStaticsAlone(leaveStaticsAloneIn) {
        if (leaveStaticsAlone)
            world.setForceUpdateAllAabbs(false);
        Level level = MakeLevel();
        // Same insertion order as the layer: the car's body first, then the level.
        AddChassis(std::make_unique<btBoxShape>(Bt(kShellSize * 0.5f)),
                   btTransform(btQuaternion::getIdentity(), Bt(kShellCenter)), kCarMass,
                   btTransform(btQuaternion::getIdentity(), Bt(kCarStart)));

        AddStatic(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)), {0, -0.5f, 0}, 0, false);
        for (const Block& b : level.boxes)
            AddStatic(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)), b.position, b.yawDegrees,
                      false);
        for (glm::vec3 at : level.ramps) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (glm::vec3 p : RampPoints())
                hull->addPoint(Bt(p), false);
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            AddStatic(std::move(hull), at, 0, false);
        }
        for (const Block& t : level.pickups)
            AddStatic(std::make_unique<btBoxShape>(Bt(t.size * 0.5f)), t.position, 0, true);

        AddWheels(kWheelAt, 0.3f, 0.35f);
    }

    void Step() { Drive(kStep, kThrottle, 0.0f, kSteer, kTopSpeedKmh); }
};

// ---- reporting ----

// Keeps each benchmark's times (the median with --benchmark_repetitions, otherwise the single
// run) and counters, so that main can print ratios after the table.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    struct Figure {
        double ns = 0.0;     // real time
        double cpuNs = 0.0;  // this thread's CPU time: what the ratios use, as other
                             // processes on the machine stretch real time but not this
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            std::string key = run.run_name.function_name;
            if (!run.run_name.args.empty())
                key += "/" + run.run_name.args;
            Figure& f = figures_[key];
            f.ns = run.GetAdjustedRealTime() * Scale(run.time_unit);
            f.cpuNs = run.GetAdjustedCPUTime() * Scale(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // nullptr when that benchmark did not run (filtered out).
    const Figure* Find(const std::string& name) const {
        auto it = figures_.find(name);
        return it == figures_.end() ? nullptr : &it->second;
    }

  private:
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond:
                return 1e9;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kMicrosecond:
                return 1e3;
            default:
                return 1.0;
        }
    }
    std::map<std::string, Figure> figures_;
};

// "name: value (goal)" with a verdict, for the lines main prints after the table.
inline void PrintFigure(const char* what, double value, const char* unit, double goal,
                        bool atMost = true) {
    bool met = atMost ? value <= goal : value >= goal;
    std::printf("%-58s %10.3f %-3s (goal %s %.2f) %s\n", what, value, unit,
                atMost ? "<=" : ">=", goal, met ? "met" : "MISSED");
}

}  // namespace bench
