#include <gtest/gtest.h>

#include <cmath>
#include <utility>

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
    EXPECT_NEAR(car.controller->speed(), glm::length(car.body->velocity()) * 3.6f, 1e-3f);
}

TEST(Vehicle, WithControlOffTheInputIsIgnoredAndTheCarStaysStill) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    car.controller->canControl = false;
    scene.Step(1.0f);
    glm::vec3 settled = car.object->transform().position();
    car.controller->throttleInput = 1.0f;
    car.controller->steerInput = 1.0f;
    scene.Step(3.0f);
    EXPECT_LT(car.controller->speed(), 0.5f);
    EXPECT_LT(glm::length(car.object->transform().position() - settled), 0.05f);

    // Switched on (the end of the countdown), the same input drives the car.
    car.controller->canControl = true;
    scene.Step(2.0f);
    EXPECT_GT(car.controller->speed(), 10.0f);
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

// A car whose steering lock shrinks with speed turns less sharply at speed for the same input,
// and its wheels swing back to straight when the steering lets go.
TEST(Vehicle, SteeringSoftensWithSpeedAndStraightensWhenLetGo) {
    auto headingAfterATurn = [](float falloffKmh, float letGoSeconds) {
        TestScene scene;
        MakeGround(scene);
        Car car = MakeCar(scene);
        car.controller->tuning.steerFalloffKmh = falloffKmh;
        car.controller->tuning.steerReturnSpeed = 360.0f;
        scene.Step(0.5f);
        car.controller->throttleInput = 1.0f;
        scene.Step(3.0f);
        car.controller->throttleInput = 0.3f;
        car.controller->steerInput = 0.4f;
        scene.Step(0.5f);
        car.controller->steerInput = 0.0f;
        const float turned = car.object->transform().forward().x;
        scene.Step(letGoSeconds);
        return std::pair{turned, car.object->transform().forward().x - turned};
    };
    const auto [sharp, sharpAfter] = headingAfterATurn(0.0f, 1.0f);
    const auto [soft, softAfter] = headingAfterATurn(30.0f, 1.0f);
    EXPECT_GT(sharp, 0.1f);
    EXPECT_GT(soft, 0.02f);
    EXPECT_LT(soft, 0.7f * sharp);
    // Let go, the car goes on nearly straight instead of carrying on round.
    EXPECT_LT(std::abs(softAfter), 0.5f * std::abs(soft) + 0.02f);
}

TEST(Vehicle, WheelsAreGroundedOnTheGroundAndNoneInTheAirOffARamp) {
    TestScene scene;
    MakeGround(scene);
    // A 10 m wedge rising 2.5 m along +Z, 6 m wide, starting at z = 10.
    auto* ramp = scene.Make("Ramp")->AddComponent<platform::MeshCollider>();
    ramp->transform().SetPosition({0.0f, 0.0f, 10.0f});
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
        if (p.z > 22.0f && p.y > 2.5f) {
            sawFlight = true;
            EXPECT_EQ(GroundedWheels(car), 0) << "z " << p.z << " y " << p.y;
        }
    }
    EXPECT_TRUE(sawFlight);
    scene.Step(4.0f);  // lands and drives on
    EXPECT_EQ(GroundedWheels(car), 4);
}

TEST(Vehicle, SetSpeedZeroStopsTheCarAndLeavesAStandingCarAtRest) {
    TestScene scene;
    MakeGround(scene);
    Car car = MakeCar(scene);
    scene.Step(1.0f);
    car.body->SetVelocity(glm::vec3(0.0f));
    glm::vec3 before = car.object->transform().position();
    car.controller->SetSpeed(0.0f);
    scene.Step(2.0f);
    EXPECT_LT(car.controller->speed(), 0.1f);
    EXPECT_LT(glm::length(car.object->transform().position() - before), 0.01f);

    car.controller->SetSpeed(80.0f);
    EXPECT_NEAR(car.controller->speed(), 80.0f, 1e-3f);
    scene.Step(0.5f);
    car.controller->SetSpeed(0.0f);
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
    EXPECT_NEAR(sound->volume, 0.2f, 1e-3f);
    car.controller->throttleInput = 1.0f;
    scene.Step(0.5f);
    EXPECT_NEAR(sound->volume, 0.3f, 1e-3f);
    car.controller->minEngineSoundVolume = 0.0f;
    car.controller->maxEngineSoundVolume = 0.0f;
    scene.Frame(kStep);
    EXPECT_EQ(sound->volume, 0.0f);
}

TEST(Vehicle, MobileControlsSteerByTheActiveScheme) {
    TestScene scene;
    EXPECT_EQ(MobileControls::scheme(), MobileControlScheme::TouchButtons);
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
    MobileControls::SetAnalog({0.25f, 2.0f, 0.75f});
    platform::VehicleInput in = MobileControls::Read();
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.brake, 1.0f);
    EXPECT_EQ(in.steer, 1.0f);
    MobileControls::SetButton(MobileButton::Gas, false);
    MobileControls::SetAnalog({0.25f, std::nanf(""), -0.25f});
    in = MobileControls::Read();
    EXPECT_EQ(in.throttle, 0.25f);
    EXPECT_EQ(in.brake, 0.0f);
    EXPECT_EQ(in.steer, 0.25f);
    MobileControls::SetAnalog({});
    MobileControls::SetButton(MobileButton::Gas, true);

    // A car reading the scheme answers the gas button.
    MobileControls::SetScheme(MobileControlScheme::TouchButtons);
    MobileControls::SetButton(MobileButton::Left, false);
    MakeGround(scene);
    Car car = MakeCar(scene);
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
    cam->TPSAutoFocus = false;
    cam->distance = 6.0f;
    cam->height = 2.0f;
    cam->SetTarget(car.object);
    glm::vec3 carPos = car.object->transform().position();
    glm::vec3 placed = cam->transform().position();
    EXPECT_NEAR(placed.z, carPos.z - 6.0f, 1e-4f);
    EXPECT_NEAR(placed.y, carPos.y + 2.0f, 1e-4f);
    EXPECT_GT(glm::dot(cam->transform().forward(), carPos - placed), 0.0f);

    car.object->transform().SetPosition(carPos + glm::vec3(0.0f, 0.0f, 20.0f));
    platform::Time::SetTimeScale(0.0f);
    scene.Step(0.5f);
    EXPECT_EQ(cam->transform().position(), placed);
    platform::Time::SetTimeScale(1.0f);
    scene.Step(2.0f);
    EXPECT_GT(cam->transform().position().z, placed.z + 15.0f);

    // Auto-focus backs off further for the 4.2 m car.
    cam->TPSAutoFocus = true;
    cam->SetTarget(car.object);
    EXPECT_GT(cam->distance, 6.0f);
}

}  // namespace
