/*
 * Checks the finale that follows the last objective: the car is put on its spot, a randomly chosen
 * dance is triggered, and the objective is counted down after a wait in game time. Finale builds
 * the scene objects and hands the hidden finale object to the rules as their end point. One test
 * reaches it by driving to the finish, and the other switches the object on directly to sample
 * many random seeds.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "gameplay/end_scene.h"
#include "gameplay_world.h"
#include "platform/core/animator.h"
#include "platform/core/time.h"
#include "session/game_manager.h"

namespace {

using game::GameManager;
using gameplay_test::GameplayWorld;

// The finale object as the scene authors it: hidden, with the dancer, the car's spot and the
// HUD parts to put away.
struct Finale {
    platform::GameObject* object = nullptr;
    game::EndScene* scene = nullptr;
    platform::Animator* dancer = nullptr;
    platform::GameObject* spot = nullptr;
    platform::GameObject* hud = nullptr;

    explicit Finale(GameplayWorld& world) {
        object = world.scene.Make("EndScene");
        // Hidden before EndScene is added, so the finale does not begin while the scene is still
        // being set up.
        object->SetActive(false);
        scene = object->AddComponent<game::EndScene>();
        scene->GP = world.director;
        scene->rccCam = world.camera;
        spot = world.scene.Make("DanceSpot", object);
        spot->transform().SetPosition({-20.0f, 0.8f, 30.0f});
        spot->transform().SetEulerAngles({0.0f, -45.0f, 0.0f});
        scene->spawnPoint = &spot->transform();
        platform::GameObject* driver = world.scene.Make("Driver", object);
        dancer = driver->AddComponent<platform::Animator>();
        scene->driver = driver;
        hud = world.scene.Make("HUD");
        // Mixes a plain object with two of the director's own, which play has switched on by then,
        // so hiding them is a real change.
        scene->GameUI = {hud, world.director->rccCanvas, world.director->nitroBtn[0]};
        // This link is how finishing the level reaches the finale; without it the driven test
        // would never see a dance.
        world.rules->endPoint = object;
    }
};

TEST(Finale, FinishLeadsToTheDanceThenTheObjectiveAfterFourAndAHalfGameSeconds) {
    GameplayWorld world;
    world.Box("Finish", "FinishPoint", {0.0f, 1.0f, 14.0f}, {8.0f, 3.0f, 1.0f}, true);
    Finale finale(world);
    world.StartDriving();
    world.Throttle(1.0f);
    // Finishing first hides the car. The finale then has 0.1 s to bring it back on its spot and
    // trigger the dance.
    ASSERT_TRUE(world.StepUntil([&] { return !world.car->activeSelf(); }, 12.0f));
    ASSERT_EQ(GameManager::Instance().Objectives, 1);

    ASSERT_TRUE(world.StepUntil([&] { return !finale.dancer->triggers().empty(); }, 0.1f));
    EXPECT_EQ(finale.dancer->triggers().size(), 1u);
    EXPECT_TRUE(world.car->activeSelf());
    EXPECT_EQ(world.director->PlayerCar, world.car);
    EXPECT_LT(glm::distance(world.car->transform().position(), {-20.0f, 0.8f, 30.0f}), 0.05f);
    // The spot was authored at -45 degrees, which reads back as 315.
    EXPECT_NEAR(world.car->transform().eulerAngles().y, 315.0f, 0.5f);
    EXPECT_FALSE(world.vehicle->canControl);
    for (platform::GameObject* part : finale.scene->GameUI)
        EXPECT_FALSE(part->activeSelf());
    EXPECT_FALSE(world.vehicleCamera->TPSAutoFocus);
    EXPECT_FALSE(world.camera->activeSelf());

    // The dance waits in game time: a pause in the middle holds the report back.
    const float frame = GameplayWorld::kFrame;
    world.Step(2.0f);
    platform::Time::SetTimeScale(0.0f);
    world.Step(5.0f);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    platform::Time::SetTimeScale(1.0f);
    // Adds up to 4.5 s of game time: 2.0 before the pause and 2.5 after it. The check two frames
    // early allows for the dance having been noticed only at a frame boundary.
    world.Step(2.5f - 2.0f * frame);
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    world.Step(2.0f * frame);
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
    EXPECT_FALSE(finale.hud->activeSelf());
}

TEST(Finale, EachRunDancesExactlyOneOfTheThreeDances) {
    std::map<std::string, int> seen;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        platform::EngineConfig config;
        config.randomSeed = seed;
        GameplayWorld world(config);
        Finale finale(world);
        world.StartDriving();
        // Takes the place of the drive to the finish, so one frame per seed is enough to see the
        // dance chosen.
        finale.object->SetActive(true);
        world.Frame();
        ASSERT_EQ(finale.dancer->triggers().size(), 1u) << "seed " << seed;
        ++seen[finale.dancer->triggers()[0]];
    }
    // Checked before the names are looked up, because indexing the map adds any missing key and
    // would change its size. Three entries that include these three names leave no room for a
    // fourth dance.
    ASSERT_EQ(seen.size(), 3u);
    for (const char* dance : {"HipHop", "Macarena", "Snake"})
        EXPECT_GT(seen[dance], 0) << dance;
}

}  // namespace
