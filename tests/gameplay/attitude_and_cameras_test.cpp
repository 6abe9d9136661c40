#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/air_control.h"
#include "gameplay/angle_adjust.h"
#include "gameplay/camera_follow.h"
#include "gameplay/rotate_cam.h"
#include "physics/physics_fixture.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "support/test_scene.h"

namespace {

using platform::RigidbodyConstraints;

constexpr RigidbodyConstraints kPitchOnly =
    RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ;

// A real car high above an empty world (no wheel can touch anything), placed at `pitch` and
// `yaw`, at rest, for one physics step. What it spins at afterwards about its own right axis,
// radians per second, is what the correction's torque did.
struct Flight {
    float localPitchRate = 0.0f;
    glm::vec3 worldSpin{0.0f};
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

Flight FlyOneStep(float pitch, float yaw) {
    testing_support::TestScene scene;
    physics_test::Car car = physics_test::MakeCar(scene, {0.0f, 50.0f, 0.0f});
    car.object->AddComponent<game::AngleAdjust>();
    car.object->transform().SetEulerAngles({pitch, yaw, 0.0f});
    scene.Frame(physics_test::kStep);
    Flight out;
    out.worldSpin = car.body->angularVelocity();
    out.localPitchRate = car.object->transform().InverseTransformDirection(out.worldSpin).x;
    out.constraints = car.body->constraints;
    return out;
}

struct AttitudeCase {
    const char* name;
    float pitch;   // degrees; just under 360 is nose up
    float yaw;     // 0: heading +Z, 180: heading -Z, 90: heading +X
    int pushSign;  // sign of the torque about the car's own right axis; + pushes the nose down
};

class AttitudeBands : public ::testing::TestWithParam<AttitudeCase> {};

TEST_P(AttitudeBands, FlyingCarOnlyPitchesAndIsPushedAsItsBandSays) {
    const AttitudeCase& c = GetParam();
    // Full-scale push for reference: nose up 60 degrees heading +Z.
    static const float fullPush = FlyOneStep(300.0f, 0.0f).localPitchRate;
    ASSERT_GT(fullPush, 0.01f);

    const Flight flight = FlyOneStep(c.pitch, c.yaw);
    EXPECT_EQ(flight.constraints, kPitchOnly);
    EXPECT_NEAR(flight.localPitchRate, c.pushSign * fullPush, 1e-3f * fullPush + 1e-6f);
    // Only the pitch axis is ever turned, whatever the heading.
    EXPECT_NEAR(flight.worldSpin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(flight.worldSpin.z, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    AngleAdjust, AttitudeBands,
    ::testing::Values(AttitudeCase{"NoseUp10HeadingPlusZ_DeadBand", 350.0f, 0.0f, 0},
                      AttitudeCase{"NoseUp60HeadingPlusZ_PushedDown", 300.0f, 0.0f, +1},
                      AttitudeCase{"NoseUp60HeadingMinusZ_Reversed", 300.0f, 180.0f, -1},
                      AttitudeCase{"NoseUp85HeadingPlusZ_PushedOver", 275.0f, 0.0f, -1},
                      AttitudeCase{"NoseDown3HeadingPlusZ_DeadBand", 3.0f, 0.0f, 0},
                      AttitudeCase{"NoseDown30HeadingPlusZ_PushedUp", 30.0f, 0.0f, -1},
                      AttitudeCase{"NoseUp60HeadingPlusX_NoLever", 300.0f, 90.0f, 0}),
    [](const ::testing::TestParamInfo<AttitudeCase>& info) {
        return std::string(info.param.name);
    });

TEST(AngleAdjust, ACarOnTheGroundHasItsBodyFreedAndIsNotTurned) {
    testing_support::TestScene scene;
    physics_test::MakeGround(scene);
    physics_test::Car car = physics_test::MakeCar(scene);
    car.object->AddComponent<game::AngleAdjust>();
    car.body->constraints = RigidbodyConstraints::FreezeAll;
    scene.Step(0.5f, physics_test::kStep);
    ASSERT_EQ(physics_test::GroundedWheels(car), 4);
    EXPECT_EQ(car.body->constraints, RigidbodyConstraints::None);
    EXPECT_LT(glm::length(car.body->angularVelocity()), 0.05f);
}

// CameraFollow behind a target at (10, 0, 0) heading +X: the wanted point is 3 m behind it
// (towards -X) and 3 m up. The camera starts 12 m further back.
struct FollowCase {
    const char* name;
    float frameSeconds;
    float timeScale;
    float remaining;  // share of the way still to go after one frame
};

class FollowDamping : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowDamping, OneFrameClosesInByFrameTimeTimesDamping) {
    const FollowCase& c = GetParam();
    testing_support::TestScene scene;
    platform::GameObject* target = scene.Make("Target");
    target->transform().SetPosition({10.0f, 0.0f, 0.0f});
    target->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto* follow = scene.Add<game::CameraFollow>("Camera");
    follow->target = &target->transform();
    const glm::vec3 wanted(7.0f, 3.0f, 0.0f);
    const glm::vec3 start = wanted + glm::vec3(-12.0f, 0.0f, 0.0f);
    follow->transform().SetPosition(start);

    platform::Time::SetTimeScale(c.timeScale);
    scene.Frame(c.frameSeconds);

    const glm::vec3 at = follow->transform().position();
    EXPECT_NEAR(glm::length(at - wanted), 12.0f * c.remaining, 1e-4f);
    EXPECT_NEAR(at.y, 3.0f, 1e-5f);
    if (c.remaining == 0.0f) {
        const glm::vec3 look = glm::normalize(target->transform().position() - at);
        EXPECT_NEAR(glm::dot(follow->transform().forward(), look), 1.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(CameraFollow, FollowDamping,
                         ::testing::Values(FollowCase{"At60Fps", 1.0f / 60.0f, 1.0f, 11.0f / 12.0f},
                                           FollowCase{"TenthOfASecond", 0.1f, 1.0f, 0.5f},
                                           FollowCase{"FifthOfASecondSnaps", 0.2f, 1.0f, 0.0f},
                                           FollowCase{"LongerFrameSnaps", 0.3f, 1.0f, 0.0f},
                                           FollowCase{"Paused", 1.0f / 60.0f, 0.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<FollowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CameraFollow, InFrontOfTheTargetWhenNotFollowingBehindAndLooksStraightAtIt) {
    testing_support::TestScene scene;
    platform::GameObject* target = scene.Make("Target");
    target->transform().SetPosition({10.0f, 0.0f, 0.0f});
    target->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto* follow = scene.Add<game::CameraFollow>("Camera");
    follow->target = &target->transform();
    follow->followBehind = false;
    follow->smoothRotation = false;
    follow->distance = 4.0f;
    scene.Frame(0.25f);
    const glm::vec3 at = follow->transform().position();
    EXPECT_NEAR(glm::length(at - glm::vec3(14.0f, 3.0f, 0.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(follow->transform().forward(),
                         glm::normalize(target->transform().position() - at)),
                1.0f, 1e-5f);
}

TEST(RotateCam, OrbitsAnticlockwiseSeenFromAboveAndKeepsFacingTheTarget) {
    testing_support::TestScene scene;
    platform::GameObject* centre = scene.Make("CarDisplay");
    centre->transform().SetPosition({2.0f, 0.0f, 0.0f});
    auto* orbit = scene.Add<game::RotateCam>("Camera");
    orbit->target = &centre->transform();
    orbit->speed = 90.0f;
    orbit->transform().SetPosition({2.0f, 1.0f, 5.0f});
    orbit->transform().LookAt({2.0f, 1.0f, 0.0f});

    scene.Step(1.0f, 1.0f / 64.0f);
    EXPECT_NEAR(glm::length(orbit->transform().position() - glm::vec3(-3.0f, 1.0f, 0.0f)), 0.0f,
                1e-3f);
    EXPECT_NEAR(glm::dot(orbit->transform().forward(), glm::vec3(1.0f, 0.0f, 0.0f)), 1.0f, 1e-4f);

    platform::Time::SetTimeScale(0.0f);
    scene.Step(1.0f, 1.0f / 64.0f);
    EXPECT_NEAR(glm::length(orbit->transform().position() - glm::vec3(-3.0f, 1.0f, 0.0f)), 0.0f,
                1e-3f);
}

}  // namespace

namespace {

// A flying car (with the attitude correction, level and heading +Z) held at the given inputs
// for a short time: how far it has pitched (degrees, + nose down) and yawed (degrees about world
// up, + to the right).
constexpr float kAirSeconds = 0.4f;

struct AirTurn {
    float pitch = 0.0f;
    float yaw = 0.0f;
};

AirTurn FlyWithInputs(float throttle, float brake, float steer, bool grounded = false,
                      bool airControl = true) {
    testing_support::TestScene scene;
    if (grounded)
        physics_test::MakeGround(scene);
    physics_test::Car car =
        physics_test::MakeCar(scene, grounded ? glm::vec3(0.0f, 0.6f, 0.0f) : glm::vec3(0, 50, 0));
    car.object->AddComponent<game::AngleAdjust>();
    if (airControl) {
        auto* air = car.object->AddComponent<game::AirControl>();
        air->pitchRate = 240.0f;
        air->yawRate = 90.0f;
    }
    car.controller->throttleInput = throttle;
    car.controller->brakeInput = brake;
    car.controller->steerInput = steer;
    scene.Step(kAirSeconds, physics_test::kStep);
    const glm::vec3 nose = car.object->transform().forward();
    return {glm::degrees(std::asin(-nose.y)), glm::degrees(std::atan2(nose.x, nose.z))};
}

}  // namespace

TEST(AirControl, ThrottleAndBrakePitchAndSteeringYawsOnlyInTheAir) {
    const AirTurn still = FlyWithInputs(0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(still.pitch, 0.0f, 0.5f);
    EXPECT_NEAR(still.yaw, 0.0f, 0.5f);
    // The inputs count once the car has been off the ground for a few steps.
    const float turning = kAirSeconds - game::AirControl::kSettleSteps * physics_test::kStep;
    // 240 deg/s² over that time is more than 10 degrees either way.
    EXPECT_GT(FlyWithInputs(1.0f, 0.0f, 0.0f).pitch, 5.0f);
    EXPECT_LT(FlyWithInputs(0.0f, 1.0f, 0.0f).pitch, -5.0f);
    EXPECT_NEAR(FlyWithInputs(0.0f, 0.0f, 1.0f).yaw, 90.0f * turning, 2.0f);
    EXPECT_NEAR(FlyWithInputs(0.0f, 0.0f, -1.0f).yaw, -90.0f * turning, 2.0f);
    // On its wheels the inputs only drive the car, as they do without air control.
    const AirTurn onGround = FlyWithInputs(1.0f, 0.0f, 1.0f, true);
    const AirTurn plain = FlyWithInputs(1.0f, 0.0f, 1.0f, true, false);
    EXPECT_NEAR(onGround.yaw, plain.yaw, 1e-3f);
    EXPECT_NEAR(onGround.pitch, plain.pitch, 1e-3f);
}
