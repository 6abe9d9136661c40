#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/road_curve.h"
#include "content/road_mesh.h"
#include "content/road_presets.h"
#include "gameplay/gameplay_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/triangle_mesh_collider.h"

namespace {

using game::RoadCurve;
using game::RoadPreset;
using game::RoadPresetKind;
using gameplay_test::GameplayWorld;

// A car on real physics on one road and nothing else (the world's ground sunk far below, so a
// car that leaves the road falls), driven along the road's centreline the way a player would:
// steering toward a point a few metres ahead, across the car's own right-hand side (which
// holds upside down in a loop too), and holding a speed with the pedals.
class RoadDrive {
  public:
    explicit RoadDrive(const RoadPreset& preset) : curve_(game::ExpandRoadPreset(preset).at(0)) {
        world.ground->transform().SetPosition({0.0f, -40.0f, 0.0f});
        for (game::RoadChunk& chunk : game::BuildRoadMesh(curve_, {}).chunks) {
            platform::GameObject* road = world.scene.Make("Road");
            road->SetLayer(gameplay_test::kGroundLayer);
            auto* surface = road->AddComponent<platform::TriangleMeshCollider>();
            surface->vertices = std::move(chunk.colliderVertices);
            surface->indices = std::move(chunk.colliderIndices);
        }
        world.StartDriving();
        world.vehicle->useControlScheme = false;
    }

    struct Outcome {
        bool reachedEnd = false;   // within the last 5 m of the road, on its wheels
        float worstOffset = 0.0f;  // the farthest the car got from the centreline, metres
        float mostRoll = 0.0f;     // degrees between the car's up and the world's
    };

    // Starts the car at the road's start at `kmh` and holds that speed for up to `seconds`,
    // `across` degrees round the surface from its middle (a pipe's wall; negative: the left).
    Outcome Drive(float kmh, float seconds, float across = 0.0f) {
        across_ = glm::radians(across);
        const game::RoadSample& start = curve_.samples().front();
        const glm::vec3 normal = Normal(start);
        world.Teleport(OnLine(start) + normal * 0.9f);
        world.car->transform().SetRotation(
            glm::quat_cast(glm::mat3(glm::cross(normal, start.forward), normal, start.forward)));
        world.body->SetVelocity(start.forward * (kmh / 3.6f));
        Outcome outcome;
        for (float t = 0.0f; t < seconds; t += GameplayWorld::kFrame) {
            const platform::Transform& car = world.car->transform();
            const std::size_t near = Nearest(car.position());
            const game::RoadSample& at = curve_.samples()[near];
            const glm::vec3 off = car.position() - at.position;
            outcome.worstOffset = std::max(
                outcome.worstOffset, glm::length(off - at.forward * glm::dot(off, at.forward)));
            outcome.mostRoll = std::max(
                outcome.mostRoll, glm::degrees(std::acos(std::clamp(car.up().y, -1.0f, 1.0f))));
            if (curve_.length() - at.distance < 5.0f && glm::dot(car.up(), Normal(at)) > 0.9f) {
                outcome.reachedEnd = true;
                break;
            }
            Steer(near, kmh);
            world.Frame();
        }
        return outcome;
    }

    GameplayWorld world;

  private:
    // The line `across_` round the surface of the road's cross-section, and its normal there.
    glm::vec3 OnLine(const game::RoadSample& s) const {
        if (s.pipe <= 0.0f)
            return s.position;
        const float radius =
            s.pipe < 0.5f ? s.width / (2.0f * std::sin(3.14159265f * s.pipe)) : s.width * 0.5f;
        return s.position + s.right * (radius * std::sin(across_)) +
               s.up * (radius * (1.0f - std::cos(across_)));
    }
    glm::vec3 Normal(const game::RoadSample& s) const {
        const float a = s.pipe <= 0.0f ? 0.0f : across_;
        return s.up * std::cos(a) - s.right * std::sin(a);
    }

    std::size_t Nearest(glm::vec3 p) const {
        const auto& s = curve_.samples();
        std::size_t best = last_;
        // Searched near the last one: the loop passes over its own lead-in.
        const std::size_t from = last_ > 20 ? last_ - 20 : 0;
        const std::size_t to = std::min(s.size(), last_ + 40);
        for (std::size_t i = from; i < to; ++i) {
            if (glm::distance(s[i].position, p) < glm::distance(s[best].position, p))
                best = i;
        }
        last_ = best;
        return best;
    }

    void Steer(std::size_t near, float kmh) {
        const auto& s = curve_.samples();
        std::size_t ahead = near;
        while (ahead + 1 < s.size() && s[ahead].distance < s[near].distance + 8.0f)
            ++ahead;
        const platform::Transform& car = world.car->transform();
        const float side = glm::dot(OnLine(s[ahead]) - car.position(), car.right());
        const float speed = glm::dot(world.body->velocity(), car.forward()) * 3.6f;
        world.vehicle->steerInput = std::clamp(side / 4.0f, -1.0f, 1.0f);
        world.vehicle->throttleInput = speed < kmh ? 1.0f : 0.0f;
        world.vehicle->brakeInput = speed > kmh + 10.0f ? 0.5f : 0.0f;
    }

    RoadCurve curve_;
    float across_ = 0.0f;
    mutable std::size_t last_ = 0;
};

TEST(RoadDriving, LoopsBanksAndTubesDriveAsAPlayerExpects) {
    RoadPreset loop;
    loop.kind = RoadPresetKind::Loop;
    loop.radius = 10.0f;
    loop.lead = 20.0f;
    const float loopSpeed = game::RoadPresetSpeedKmh(loop);

    RoadPreset banked;
    banked.kind = RoadPresetKind::BankedTurn;
    banked.angle = 120.0f;
    banked.radius = 30.0f;
    banked.bank = 35.0f;
    banked.width = 10.0f;
    RoadPreset flat = banked;
    flat.bank = 0.0f;
    // Faster than the flat turn's tyres can hold.
    const float turnSpeed = 120.0f;

    RoadPreset tube;
    tube.kind = RoadPresetKind::Tube;
    tube.angle = 150.0f;
    tube.radius = 30.0f;
    tube.length = 80.0f;
    tube.width = 12.0f;

    struct Case {
        const char* name;
        RoadPreset preset;
        float kmh;
        bool makesIt;
        float minRoll;  // degrees the car must lean at least (riding up a wall)
        float across;   // degrees round the pipe the car drives along
    };
    const Case cases[] = {
        {"loop at its speed", loop, loopSpeed, true, 170.0f, 0.0f},
        {"loop far too slow", loop, loopSpeed * 0.5f, false, 0.0f, 0.0f},
        {"banked turn", banked, turnSpeed, true, 20.0f, 0.0f},
        {"the same turn flat", flat, turnSpeed, false, 0.0f, 0.0f},
        // The outside of a right-hand turn is on the left.
        {"tube: along its outer wall", tube, 100.0f, true, 60.0f, -75.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.kmh) + " km/h");
        RoadDrive drive(c.preset);
        const RoadDrive::Outcome out = drive.Drive(c.kmh, 20.0f, c.across);
        EXPECT_EQ(out.reachedEnd, c.makesIt)
            << "worst offset " << out.worstOffset << " m, most roll " << out.mostRoll << "°";
        if (c.makesIt) {
            EXPECT_LT(out.worstOffset, c.preset.width * 0.5f + 1.5f) << "stayed on the road";
            EXPECT_GT(out.mostRoll, c.minRoll);
        }
    }
}

}  // namespace
