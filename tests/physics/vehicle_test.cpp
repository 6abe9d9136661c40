/*
 * Drives the fixture's car through acceleration, steering, jumps and stops, and checks the parts
 * that hang on it: wheel poses, engine sound, mobile input and the chase camera. Most tests let
 * the car settle on its suspension, set the controller's inputs and step the scene; an input stays
 * in force until it is written again. Speeds are in km/h, while positions and body velocities are
 * in metres and seconds. The last test needs no scene, because the engine's pitch is a static
 * function of speed and top speed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "physics/physics_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/vehicle_camera.h"

namespace {

using namespace physics_test;
using platform::MobileButton;
using platform::MobileControls;
using platform::MobileControlScheme;
using testing_support::TestScene;

TEST(Vehicle, FullThrottlePassesFortyKmhWithinFourSecondsAndGoesStraight) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    scene.Step(1.0f);
    EXPECT_EQ(GroundedWheels(car), 4);
    car.controller->throttleInput = 1.0f;
    // Negative means not reached yet, which also keeps the loop going. Counting from 1 makes i *
    // kStep the time elapsed after that frame.
    float passedAt = -1.0f;
    for (int i = 1; i <= 200 && passedAt < 0.0f; ++i) {
        scene.Frame(kStep);
        if (car.controller->speed() > 40.0f)
            passedAt = static_cast<float>(i) * kStep;
    }
    EXPECT_GT(passedAt, 0.0f);
    EXPECT_LT(passedAt, 4.0f);
    glm::vec3 p = car.object->transform().position();
    EXPECT_GT(p.z, 10.0f);
    EXPECT_NEAR(p.x, 0.0f, 0.2f);
    // The speed is the length of the velocity in km/h, so 40 km/h is about 11.1 m/s.
    EXPECT_NEAR(car.controller->speed(), glm::length(car.body->velocity()) * 3.6f, 1e-3f);
}

TEST(Vehicle, WithControlOffTheInputIsIgnoredAndTheCarStaysStill) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    car.controller->canControl = false;
    scene.Step(1.0f);
    // Taken after a second of settling, so the sinking of the suspension does not count as
    // movement.
    glm::vec3 settled = car.object->transform().position();
    car.controller->throttleInput = 1.0f;
    car.controller->steerInput = 1.0f;
    scene.Step(3.0f);
    EXPECT_LT(car.controller->speed(), 0.5f);
    EXPECT_LT(glm::length(car.object->transform().position() - settled), 0.05f);

    // Switched on (the end of the countdown), the same input drives the car.
    car.controller->canControl = true;
    // Throttle and steering still hold the 1.0 written earlier; being ignored did not clear them.
    scene.Step(2.0f);
    EXPECT_GT(car.controller->speed(), 10.0f);
}

// The roll of a wheel about its axle relative to the car, in radians.
float Roll(const Car& car, int wheel, glm::vec3* centre = nullptr) {
    glm::quat pose;
    car.wheels[static_cast<std::size_t>(wheel)]->GetWorldPose(centre, &pose);
    // Takes the car's own rotation out, so that pitch and heading do not count as roll.
    const glm::quat local = glm::inverse(car.object->transform().rotation()) * pose;
    // A turn by t about x has x = sin(t/2) and w = cos(t/2), so a quarter turn gives 2 *
    // atan2(0.707, 0.707) = pi/2. A quaternion and its negative are the same rotation but give
    // angles 2 pi apart, so differences must be taken modulo 2 pi.
    return 2.0f * std::atan2(local.x, local.w);
}

TEST(Vehicle, WheelPosesRollByTheDistanceOverTheRadiusAndTurnWithTheSteering) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    // Before the first step the wheel hangs at its rest length below its mount.
    glm::vec3 centre;
    EXPECT_FLOAT_EQ(Roll(car, 2, &centre), 0.0f);
    // The mount is level with the car's origin at y = 0.6, and no step has compressed the
    // suspension yet.
    EXPECT_NEAR(centre.y, 0.6f - car.wheels[2]->suspensionDistance, 1e-5f);
    scene.Step(1.0f);
    car.controller->throttleInput = 0.5f;
    float rolled = 0.0f;
    float last = Roll(car, 2);
    const float startZ = car.object->transform().position().z;
    for (int i = 0; i < 120; ++i) {
        scene.Frame(kStep);
        const float now = Roll(car, 2);
        // Folds the change into -pi to pi: from 6.2 to 0.1 counts as +0.18, not -6.1. This holds
        // while the wheel makes less than half a turn per frame.
        rolled += std::remainder(now - last, 2.0f * glm::pi<float>());
        last = now;
    }
    const float distance = car.object->transform().position().z - startZ;
    ASSERT_GT(distance, 5.0f);
    // Rolling without slip gives distance / radius radians. The tolerance grows with the distance,
    // 0.5 rad for 10 m, to allow for some slip.
    EXPECT_NEAR(rolled, distance / car.wheels[2]->radius, 0.05f * distance);
    // Under the car's weight the suspension is shorter than at rest: the wheel sits higher.
    car.wheels[2]->GetWorldPose(&centre, nullptr);
    const glm::vec3 mount = car.wheels[2]->transform().position();
    EXPECT_LT(glm::length(mount - centre), car.wheels[2]->suspensionDistance);

    // Steering right turns the front wheels' forward toward the car's right.
    car.controller->steerInput = 1.0f;
    scene.Step(0.5f);
    glm::quat front;
    car.wheels[0]->GetWorldPose(nullptr, &front);
    const glm::vec3 ahead =
        glm::inverse(car.object->transform().rotation()) * (front * glm::vec3(0, 0, 1));
    // In the car's frame +X is right, so 0.2 asks for a steering angle of more than about 11.5
    // degrees.
    EXPECT_GT(ahead.x, 0.2f);
}

TEST(Vehicle, SteeringRightTurnsTheCarTowardItsRight) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    scene.Step(0.5f);
    car.controller->throttleInput = 0.6f;
    car.controller->steerInput = 1.0f;
    scene.Step(3.0f);
    EXPECT_GT(car.object->transform().position().x, 2.0f);
    EXPECT_GT(car.object->transform().forward().x, 0.3f);
}

TEST(Vehicle, WheelsAreGroundedOnTheGroundAndNoneInTheAirOffARamp) {
    TestScene scene;
    MakeGround(scene);
    // A 10 m wedge rising 2.5 m along +Z, 6 m wide, starting at z = 10.
    auto* ramp = scene.Make("Ramp")->AddComponent<platform::MeshCollider>();
    ramp->transform().SetPosition({0.0f, 0.0f, 10.0f});
    // Six corners: a flat base, and a top edge at the far end only. The slope ends at z = 20 in
    // the world, 2.5 m up.
    ramp->points = {{-3, 0, 0}, {3, 0, 0}, {-3, 0, 10}, {3, 0, 10}, {-3, 2.5f, 10}, {3, 2.5f, 10}};
    Car car = MakeCar(scene);
    scene.Step(1.0f);
    EXPECT_EQ(GroundedWheels(car), 4);

    car.controller->SetSpeed(60.0f);
    car.controller->throttleInput = 1.0f;
    bool sawFlight = false;
    for (int i = 0; i < 150 && !sawFlight; ++i) {
        scene.Frame(kStep);
        glm::vec3 p = car.object->transform().position();
        // The rear wheels sit 1.4 m behind the origin, so at z = 22 they are at least half a metre
        // past the ramp's end. The origin is also 1.9 m above its resting height of 0.6, out of
        // the wheels' reach of the ground.
        if (p.z > 22.0f && p.y > 2.5f) {
            sawFlight = true;
            EXPECT_EQ(GroundedWheels(car), 0) << "z " << p.z << " y " << p.y;
        }
    }
    // Without this, a car that never took off would skip the check in the loop and still pass.
    EXPECT_TRUE(sawFlight);
    scene.Step(4.0f);  // lands and drives on
    EXPECT_EQ(GroundedWheels(car), 4);
}

TEST(Vehicle, SetSpeedZeroStopsTheCarAndLeavesAStandingCarAtRest) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    scene.Step(1.0f);
    // Clears what is left of the settling motion, so any drift measured below comes after the
    // stop.
    car.body->SetVelocity(glm::vec3(0.0f));
    glm::vec3 before = car.object->transform().position();
    car.controller->SetSpeed(0.0f);
    scene.Step(2.0f);
    EXPECT_LT(car.controller->speed(), 0.1f);
    EXPECT_LT(glm::length(car.object->transform().position() - before), 0.01f);

    car.controller->SetSpeed(80.0f);
    // Read before any step: SetSpeed changes the body's velocity at once.
    EXPECT_NEAR(car.controller->speed(), 80.0f, 1e-3f);
    scene.Step(0.5f);
    car.controller->SetSpeed(0.0f);
    // Exact zeros, again without a step in between: the stop removes the spin as well as the
    // motion.
    EXPECT_EQ(car.controller->speed(), 0.0f);
    EXPECT_EQ(car.body->angularVelocity(), glm::vec3(0.0f));
}

TEST(Vehicle, EngineSoundFollowsTheLoadBetweenItsVolumesAndMutesAtZero) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    auto* sound = car.object->AddComponent<platform::AudioSource>();
    car.controller->engineSound = sound;
    car.controller->minEngineSoundVolume = 0.2f;
    car.controller->maxEngineSoundVolume = 0.3f;
    scene.Step(0.5f);
    // No throttle gives the lower volume and full throttle the upper one, each reached within the
    // 25 steps of half a second.
    EXPECT_NEAR(sound->volume, 0.2f, 1e-3f);
    car.controller->throttleInput = 1.0f;
    scene.Step(0.5f);
    EXPECT_NEAR(sound->volume, 0.3f, 1e-3f);
    car.controller->minEngineSoundVolume = 0.0f;
    car.controller->maxEngineSoundVolume = 0.0f;
    scene.Frame(kStep);
    // With both limits at zero a single frame must give exact silence, with no fade left over.
    EXPECT_EQ(sound->volume, 0.0f);
}

TEST(Vehicle, MobileControlsSteerByTheActiveScheme) {
    TestScene scene;
    EXPECT_EQ(MobileControls::scheme(), MobileControlScheme::TouchButtons);
    // These setters are static, so each value holds for the rest of the test until it is set
    // again. Every steering source gets a different value, so the result shows which one the
    // scheme reads.
    MobileControls::SetButton(MobileButton::Gas, true);
    MobileControls::SetButton(MobileButton::Left, true);
    MobileControls::SetSteeringWheel(0.5f);
    MobileControls::SetTilt(0.25f);
    struct Case {
        MobileControlScheme scheme;
        float steer;
    };
    for (Case c :
         {Case{MobileControlScheme::TouchButtons, -1.0f},
          Case{MobileControlScheme::SteeringWheel, 0.5f}, Case{MobileControlScheme::Tilt, 0.25f}}) {
        MobileControls::SetScheme(c.scheme);
        platform::VehicleInput in = MobileControls::Read();
        EXPECT_EQ(in.throttle, 1.0f);
        EXPECT_EQ(in.brake, 0.0f);
        EXPECT_EQ(in.steer, c.steer);
    }

    // Analog input (gamepad, script, autopilot) works under every scheme: the buttons win over
    // a smaller analog throttle, steering adds up and is clamped, bad values are clamped.
    MobileControls::SetScheme(MobileControlScheme::SteeringWheel);
    // Throttle, brake, steering: the gas button's 1.0 beats 0.25, the brake is cut from 2.0 to
    // 1.0, and 0.5 from the wheel plus 0.75 makes 1.25, clamped to 1.0.
    MobileControls::SetAnalog({0.25f, 2.0f, 0.75f});
    platform::VehicleInput in = MobileControls::Read();
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.brake, 1.0f);
    EXPECT_EQ(in.steer, 1.0f);
    MobileControls::SetButton(MobileButton::Gas, false);
    // With the button released the analog 0.25 comes through, a NaN brake reads as 0, and steering
    // is 0.5 - 0.25 = 0.25.
    MobileControls::SetAnalog({0.25f, std::nanf(""), -0.25f});
    in = MobileControls::Read();
    EXPECT_EQ(in.throttle, 0.25f);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_EQ(in.steer, 0.25f);
    // Clears the analog part, which would otherwise add its steering to the car's input below.
    MobileControls::SetAnalog({});
    MobileControls::SetButton(MobileButton::Gas, true);

    // A car reading the scheme answers the gas button.
    MobileControls::SetScheme(MobileControlScheme::TouchButtons);
    MobileControls::SetButton(MobileButton::Left, false);
    MakeGround(scene);
    Car car = MakeCar(scene);
    // MakeCar turns this off. Once on, the controller fills its own throttleInput from the gas
    // button, as the check below shows.
    car.controller->useControlScheme = true;
    scene.Step(2.0f);
    EXPECT_EQ(car.controller->throttleInput, 1.0f);
    EXPECT_GT(car.controller->speed(), 10.0f);
}

TEST(Vehicle, CameraTakesItsChasePlacementAndFollowsInGameTime) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    auto* cam = scene.Make("VehicleCamera")->AddComponent<platform::VehicleCamera>();
    // Off, so that the distance and height set here are the ones used.
    cam->TPSAutoFocus = false;
    cam->distance = 6.0f;
    cam->height = 2.0f;
    // Places the camera at once, without a step: 6 m behind the car at z = -6, and at y = 0.6 + 2
    // = 2.6.
    cam->SetTarget(car.object);
    glm::vec3 carPos = car.object->transform().position();
    glm::vec3 placed = cam->transform().position();
    EXPECT_NEAR(placed.z, carPos.z - 6.0f, 1e-4f);
    EXPECT_NEAR(placed.y, carPos.y + 2.0f, 1e-4f);
    EXPECT_GT(glm::dot(cam->transform().forward(), carPos - placed), 0.0f);

    car.object->transform().SetPosition(carPos + glm::vec3(0.0f, 0.0f, 20.0f));
    // At scale zero the camera must not move at all, although its car is now 20 m further on. The
    // scale is static and has to be set back to 1 before the chase can resume.
    platform::Time::SetTimeScale(0.0f);
    scene.Step(0.5f);
    EXPECT_EQ(cam->transform().position(), placed);
    platform::Time::SetTimeScale(1.0f);
    scene.Step(2.0f);
    // The chase point has moved 20 m forward, and the camera must make up more than 15 m of that
    // in 2 s.
    EXPECT_GT(cam->transform().position().z, placed.z + 15.0f);

    // Auto-focus backs off further for the 4.2 m car.
    cam->TPSAutoFocus = true;
    // Setting the target again makes the camera work out its distance for the car's size.
    cam->SetTarget(car.object);
    EXPECT_GT(cam->distance, 6.0f);
}

}  // namespace

TEST(EngineNote, RisesThroughEachGearAndDropsAtEveryChangeUp) {
    using platform::VehicleController;
    constexpr float top = 180.0f;
    // The gears share the range evenly, so gear g, counted from 0, covers g * gearKmh to (g + 1) *
    // gearKmh.
    constexpr float gearKmh = top / VehicleController::kGears;
    EXPECT_FLOAT_EQ(VehicleController::EnginePitch(0.0f, top), 0.8f);
    // Reversing sounds like driving forward; nonsense reads as idle.
    EXPECT_FLOAT_EQ(VehicleController::EnginePitch(-50.0f, top),
                    VehicleController::EnginePitch(50.0f, top));
    EXPECT_FLOAT_EQ(VehicleController::EnginePitch(std::nanf(""), top), 0.8f);
    float highest = 0.0f;
    for (int gear = 0; gear < VehicleController::kGears; ++gear) {
        // Sampled 0.5 km/h inside both ends of the gear, because the pitch jumps at the boundary
        // itself.
        const float low = VehicleController::EnginePitch(gear * gearKmh + 0.5f, top);
        const float high = VehicleController::EnginePitch((gear + 1) * gearKmh - 0.5f, top);
        EXPECT_GT(high, low + 0.5f) << "gear " << gear + 1;
        // The lowest gear has no change below it. For the others the two samples lie 1 km/h apart
        // across the change, and the note must fall by more than 0.3 between them.
        if (gear > 0) {
            const float before = VehicleController::EnginePitch(gear * gearKmh - 0.5f, top);
            EXPECT_LT(low, before - 0.3f) << "change up into gear " << gear + 1;
        }
        highest = std::max(highest, high);
    }
    EXPECT_LT(highest, 2.4f);
    // Past the top speed the note holds at the top.
    EXPECT_FLOAT_EQ(VehicleController::EnginePitch(2.0f * top, top),
                    VehicleController::EnginePitch(top, top));
}
