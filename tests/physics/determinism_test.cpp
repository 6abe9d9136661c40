/*
 * Runs one scripted drive twice in the same process and demands identical results down to the last
 * bit. ScriptedDrive builds a scene, feeds the car inputs that depend on the frame number alone,
 * and returns a Trace of poses and contacts; the test then compares two such traces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/transform.h"

namespace {

using namespace physics_test;

// Everything a run leaves behind that a replay must reproduce bit for bit.
struct Trace {
    // Seven floats per object, car first and then the crates, frame after frame: 300 frames * 7
    // objects * 7 floats = 14700.
    std::vector<float> poses;
    std::vector<std::string> contacts;
};

void Record(Trace& trace, platform::GameObject* object) {
    const glm::vec3 p = object->transform().position();
    const glm::quat q = object->transform().rotation();
    trace.poses.insert(trace.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
}

// A car driven by a fixed script over ground with loose crates and trigger gates.
Trace ScriptedDrive() {
    // The scene and its objects last only for this call. The trace holds copied floats and
    // strings, so it can outlive them.
    testing_support::TestScene scene;
    MakeGround(scene);
    std::vector<platform::GameObject*> crates;
    for (int i = 0; i < 6; ++i) {
        // The height cycles through 0.5, 1.6 and 2.7, so four of the six crates start in the air
        // and fall during the drive.
        crates.push_back(
            &MakeBodyBox(scene, "Crate" + std::to_string(i),
                         {-1.5f + 0.6f * static_cast<float>(i),
                          0.5f + 1.1f * static_cast<float>(i % 3), 12.0f + static_cast<float>(i)},
                         40.0f)
                 ->gameObject());
    }
    for (int i = 0; i < 3; ++i) {
        platform::BoxCollider* gate =
            MakeBlock(scene, "Gate" + std::to_string(i),
                      {0.0f, 1.0f, 6.0f + 10.0f * static_cast<float>(i)}, {10.0f, 2.0f, 0.5f});
        gate->isTrigger = true;
    }
    Car car = MakeCar(scene);
    auto* log = car.object->AddComponent<ContactLog>();

    Trace trace;
    for (int frame = 0; frame < 300; ++frame) {
        // Full throttle for 4 s, coasting for 0.8 s, then braking for the last 1.2 s. The steering
        // changes sides every 40 frames, or 0.8 s.
        car.controller->throttleInput = frame < 200 ? 1.0f : 0.0f;
        car.controller->brakeInput = frame >= 240 ? 1.0f : 0.0f;
        car.controller->steerInput = (frame / 40) % 2 == 0 ? 0.3f : -0.3f;
        scene.Frame(kStep);
        Record(trace, car.object);
        for (platform::GameObject* crate : crates)
            Record(trace, crate);
    }
    trace.contacts = log->triggers;
    for (const auto& hit : log->collisions)
        trace.contacts.push_back("hit " + hit.object);
    return trace;
}

TEST(Determinism, TheSameScriptedDriveGivesTheSameRunBitForBit) {
    const Trace first = ScriptedDrive();
    const Trace second = ScriptedDrive();
    // Must stop the test on a mismatch, since memcmp below reads the first trace's length from
    // both buffers.
    ASSERT_EQ(first.poses.size(), second.poses.size());
    EXPECT_EQ(
        std::memcmp(first.poses.data(), second.poses.data(), first.poses.size() * sizeof(float)),
        0);
    EXPECT_EQ(first.contacts, second.contacts);
    // The drive did something worth replaying: it passed gates and met the crates.
    EXPECT_GE(first.contacts.size(), 2u);
}

}  // namespace
