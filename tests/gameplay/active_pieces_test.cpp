#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "gameplay/boost_pad.h"
#include "gameplay/moving_platform.h"
#include "gameplay/seesaw.h"
#include "gameplay_world.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"

namespace {

using gameplay_test::GameplayWorld;

TEST(ActivePieces, ABoostPadAddsSpeedAlongItselfUpToItsCap) {
    struct Case {
        const char* name;
        float speed;  // the car's, along +z, m/s
        float padYaw;
        glm::vec3 after;  // the car's velocity once past the pad, ground-plane parts
        bool sounds;
    };
    const Case cases[] = {
        {"slow car, pad ahead", 10.0f, 0.0f, {0.0f, 0.0f, 18.0f}, true},
        {"near the cap", 36.0f, 0.0f, {0.0f, 0.0f, 40.0f}, true},
        {"past the cap", 42.0f, 0.0f, {0.0f, 0.0f, 42.0f}, false},
        {"pad facing back", 10.0f, 180.0f, {0.0f, 0.0f, 2.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameplayWorld world;
        platform::GameObject* pad =
            world.Box("BoostPad", "", {0.0f, 0.5f, 20.0f}, {8.0f, 1.0f, 2.0f}, true);
        pad->transform().SetEulerAngles({0.0f, c.padYaw, 0.0f});
        auto* boost = pad->AddComponent<game::BoostPad>();
        boost->boost = 8.0f;
        boost->maxSpeed = 40.0f;
        auto* sound = pad->AddComponent<platform::AudioSource>();
        sound->clip = world.Clip("boost");
        world.StartDriving();
        world.Teleport({0.0f, 0.9f, 0.0f});
        world.body->SetVelocity({0.0f, 0.0f, c.speed});
        ASSERT_TRUE(
            world.StepUntil([&] { return world.car->transform().position().z > 23.0f; }, 5.0f));
        const glm::vec3 v = world.body->velocity();
        EXPECT_NEAR(v.x, c.after.x, 0.3f);
        EXPECT_NEAR(v.z, c.after.z, 0.3f);
        EXPECT_EQ(sound->oneShots().size(), c.sounds ? 1u : 0u);
    }
}

// A kinematic platform 8 m square, moved by a MovingPlatform along `from` to `to`.
platform::GameObject* Platform(GameplayWorld& world, glm::vec3 from, glm::vec3 to) {
    platform::GameObject* deck = world.Box("Platform", "", from, {8.0f, 0.5f, 8.0f}, false);
    auto* body = deck->AddComponent<platform::RigidBody>();
    body->isKinematic = true;
    body->mass = 2000.0f;
    auto* mover = deck->AddComponent<game::MovingPlatform>();
    mover->points = {from, to};
    mover->speed = 3.0f;
    mover->waitSeconds = 1.0f;
    return deck;
}

TEST(ActivePieces, AMovingPlatformWaitsAtItsEndsAndCarriesACarStandingOnIt) {
    struct Case {
        const char* name;
        glm::vec3 from, to;
    };
    // Across the car's heading (the tyres' side grip carries it) and up (its springs do).
    for (const Case& c : {Case{"sideways", {0.0f, 2.0f, 30.0f}, {12.0f, 2.0f, 30.0f}},
                          Case{"lift", {0.0f, 2.0f, 30.0f}, {0.0f, 8.0f, 30.0f}}}) {
        SCOPED_TRACE(c.name);
        GameplayWorld world;
        platform::GameObject* deck = Platform(world, c.from, c.to);
        // The car need not answer to the controls: it stands still, put on the deck once the
        // intro has shown it, while the platform waits at its first end.
        world.Start();
        world.Step(0.2f);
        world.Teleport(c.from + glm::vec3(0.0f, 1.0f, 0.0f));
        world.Step(0.5f);
        const glm::vec3 onDeck = world.car->transform().position() - deck->transform().position();
        auto carOnDeck = [&] {
            return world.car->transform().position() - deck->transform().position();
        };
        const float travel = glm::distance(c.from, c.to) / 3.0f;
        world.Step(0.3f + travel + 0.5f);
        EXPECT_LT(glm::distance(deck->transform().position(), c.to), 1e-3f) << "waits at the end";
        EXPECT_LT(glm::distance(carOnDeck(), onDeck), 0.5f);
        // ...and back.
        world.Step(0.5f + travel * 0.5f);
        EXPECT_LT(glm::distance(deck->transform().position(), (c.from + c.to) * 0.5f), 0.1f);
        EXPECT_LT(glm::distance(carOnDeck(), onDeck), 0.5f);
    }
}

TEST(ActivePieces, ASeesawTipsUnderTheCarAndSettlesBackWhenItHasGone) {
    GameplayWorld world;
    // A 14 m plank on a fulcrum 1.4 m tall, its near end resting on the ground.
    world.Box("Fulcrum", "", {0.0f, 0.7f, 30.0f}, {4.0f, 1.4f, 0.3f}, false);
    platform::GameObject* plank =
        world.Box("Seesaw", "", {0.0f, 1.46f, 30.0f}, {4.0f, 0.12f, 14.0f}, false);
    const float rest = -glm::degrees(std::asin(1.4f / 7.0f));
    plank->transform().SetEulerAngles({rest, 0.0f, 0.0f});
    auto* board = plank->AddComponent<platform::RigidBody>();
    board->mass = 300.0f;
    board->angularDrag = 2.0f;
    plank->AddComponent<game::Seesaw>();
    world.StartDriving();
    world.Teleport({0.0f, 0.9f, 12.0f});
    world.Throttle(0.5f);
    auto pitch = [&] { return -glm::degrees(std::asin(plank->transform().forward().y)); };
    // Nose down past level: the far end goes to the ground under the car's weight.
    ASSERT_TRUE(world.StepUntil([&] { return pitch() > 8.0f; }, 10.0f));
    EXPECT_GT(world.car->transform().position().z, 30.0f)
        << "tips once the car is past the fulcrum";
    ASSERT_TRUE(
        world.StepUntil([&] { return world.car->transform().position().z > 45.0f; }, 10.0f));
    EXPECT_GT(world.car->transform().up().y, 0.9f) << "came down the far side on its wheels";
    world.Throttle(0.0f);
    world.Step(6.0f);
    EXPECT_NEAR(pitch(), rest, 2.0f);
    EXPECT_NEAR(plank->transform().position().z, 30.0f, 1e-3f) << "stays on its fulcrum";
}

}  // namespace
