#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "content/car_catalogue.h"
#include "content/game_content.h"
#include "content/game_scenes.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/vehicle_controller.h"
#include "runs/level_start.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

constexpr float kFrame = 1.0f / 64.0f;

// One shipped car on the first career level's 330 m straight, answering to the controls.
struct OnTheStraight {
    testing_support::TestScene scene;
    platform::VehicleController* vehicle = nullptr;
    platform::Transform* body = nullptr;
    std::string name;
    int cars = 0;
    int speedAttribute = 0;
    game::PlayerAttributes shown;

    explicit OnTheStraight(int car) {
        std::string error;
        EXPECT_TRUE(game::PrepareLevelStart({"career", 1, "", false}, &error)) << error;
        game::GameManager::Instance().CurrentPlayer = car;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(kFrame);
        const auto& catalogue = game::GameContent::Instance().cars;
        cars = static_cast<int>(catalogue.size());
        name = catalogue[static_cast<std::size_t>(car)].Name;
        speedAttribute = catalogue[static_cast<std::size_t>(car)].Speed;
        shown = game::PlayerAttributesOf(catalogue[static_cast<std::size_t>(car)]);
        auto* director = platform::GameObject::FindWithTag("GameController")
                             ->GetComponent<game::GamePlayManager>();
        for (float t = 0.0f; t < 30.0f && !(vehicle && vehicle->canControl); t += kFrame) {
            scene.Frame(kFrame);
            if (director->PlayerCar)
                vehicle = director->PlayerCar->GetComponent<platform::VehicleController>();
        }
        EXPECT_TRUE(vehicle && vehicle->canControl) << name;
        body = vehicle ? &vehicle->transform() : nullptr;
    }
    ~OnTheStraight() { platform::MobileControls::SetAnalog({}); }

    // Drives with `input` until `done` holds (at most 30 s); the seconds it took.
    template <typename Done>
    float Until(platform::VehicleInput input, Done done) {
        platform::MobileControls::SetAnalog(input);
        float t = 0.0f;
        for (; t < 30.0f && !done(); t += kFrame)
            scene.Frame(kFrame);
        return t;
    }
};

// What a car does: 0-100 km/h, the time over the first 250 m and the top speed on the way from
// a standing start, all at full throttle; then full brake from 100 km/h.
struct Figures {
    float zeroTo100 = 0.0f;
    float straight = 0.0f;
    float topSpeed = 0.0f;
    float brakeFrom100 = 0.0f;
};

Figures Measure(OnTheStraight& run) {
    Figures f;
    if (!run.vehicle)
        return f;
    platform::VehicleController& car = *run.vehicle;
    const float start = run.body->position().z;
    f.zeroTo100 = run.Until({1.0f, 0.0f, 0.0f}, [&] { return car.speed() >= 100.0f; });
    f.straight = f.zeroTo100 + run.Until({1.0f, 0.0f, 0.0f}, [&] {
        f.topSpeed = std::max(f.topSpeed, car.speed());
        return run.body->position().z >= start + 250.0f;
    });
    return f;
}

float BrakeFrom100(OnTheStraight& run) {
    if (!run.vehicle)
        return 0.0f;
    platform::VehicleController& car = *run.vehicle;
    run.Until({1.0f, 0.0f, 0.0f}, [&] { return car.speed() >= 100.0f; });
    const float from = run.body->position().z;
    run.Until({0.0f, 1.0f, 0.0f}, [&] { return car.speed() <= 1.0f; });
    return run.body->position().z - from;
}

// Every car stops from 100 km/h in a sensible distance, the starting car is no rocket, and the
// Speed attribute shows on the straight: the fastest car beats the slowest by at least a tenth.
TEST(CarHandling, EachCarStopsShortAndTheSpeedAttributeShowsOnTheStraight) {
    int cars = 1;
    float fastest = 0.0f, slowest = 0.0f;
    int fastestSpeed = -1, slowestSpeed = 101;
    for (int i = 0; i < cars; ++i) {
        Figures f;
        std::string name;
        int speed = 0;
        game::PlayerAttributes shown;
        {
            OnTheStraight run(i);
            cars = run.cars;
            name = run.name;
            speed = run.speedAttribute;
            shown = run.shown;
            f = Measure(run);
        }
        {
            OnTheStraight run(i);
            f.brakeFrom100 = BrakeFrom100(run);
        }
        SCOPED_TRACE(name);
        std::printf("%-14s 0-100 km/h %.1f s, 250 m %.2f s, top %.0f km/h, 100-0 %.1f m\n",
                    name.c_str(), f.zeroTo100, f.straight, f.topSpeed, f.brakeFrom100);
        EXPECT_GT(f.brakeFrom100, 20.0f);
        EXPECT_LT(f.brakeFrom100, 45.0f);
        // What the car selection shows is what the car does; the fast cars reach their top
        // speed only on a longer road than this.
        EXPECT_NEAR(f.zeroTo100, shown.ZeroTo100Seconds, 0.1f * f.zeroTo100);
        EXPECT_LT(f.topSpeed, shown.TopSpeedKmh * 1.02f);
        if (i == 0) {
            // The starting car is no rocket, and it does pull to its top speed.
            EXPECT_LT(f.topSpeed, 180.0f);
            EXPECT_GT(f.topSpeed, shown.TopSpeedKmh * 0.95f);
        }
        if (speed > fastestSpeed) {
            fastestSpeed = speed;
            fastest = f.straight;
        }
        if (speed < slowestSpeed) {
            slowestSpeed = speed;
            slowest = f.straight;
        }
    }
    EXPECT_GE(slowest, fastest * 1.1f) << "Speed " << fastestSpeed << " vs " << slowestSpeed;
}

}  // namespace
