#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/physics_fixture.h"
#include "platform/physics/physics.h"

namespace {

using namespace physics_test;
using testing_support::TestScene;

using Names = std::vector<std::string>;

// Static colliders left alone are not refreshed by a step, and a body at rest goes to sleep;
// a static collider moved or placed by game code must still meet such a body, and still stop
// a body that comes to it.
TEST(RestingWorld, StaticCollidersMovedOrPlacedMeetABodyAtRest) {
    TestScene scene;
    MakeGround(scene);
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {0.0f, 0.5f, 0.0f}, 10.0f);
    auto* boxLog = box->gameObject().AddComponent<ContactLog>();
    platform::BoxCollider* gate = MakeBlock(scene, "Gate", {30.0f, 1.0f, 0.0f}, glm::vec3(2.0f));
    gate->isTrigger = true;
    scene.Step(4.0f);  // long enough for the box to fall asleep
    boxLog->triggers.clear();
    boxLog->collisions.clear();

    gate->transform().SetPosition({0.0f, 1.0f, 0.0f});  // onto the resting box
    scene.Step(0.1f);
    EXPECT_EQ(boxLog->triggers, Names{"Gate"});

    MakeBlock(scene, "Shelf", {0.0f, 1.05f, 0.0f}, glm::vec3(3.0f, 0.1f, 3.0f));
    scene.Step(0.1f);
    ASSERT_EQ(boxLog->collisions.size(), 1u);
    EXPECT_EQ(boxLog->collisions[0].object, "Shelf");

    // A body dropped later onto a wall placed long ago lands on its top.
    platform::BoxCollider* wall = MakeBlock(scene, "Wall", {-20.0f, 1.0f, 0.0f}, {4, 2, 4});
    scene.Step(3.0f);
    wall->transform().SetPosition({-20.0f, 1.0f, 10.0f});
    scene.Step(3.0f);
    platform::RigidBody* dropped = MakeBodyBox(scene, "Dropped", {-20.0f, 6.0f, 10.0f});
    scene.Step(3.0f);
    EXPECT_NEAR(dropped->transform().position().y, 2.5f, 0.05f);
    auto hit = platform::Physics::Raycast({-20.0f, 10.0f, 11.5f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
}

// A step visits only the bodies awake or moved; every way a body asleep can be moved or woken
// must still reach it, and the poses of bodies Bullet wakes must come back to their Transforms.
TEST(RestingWorld, BodiesAsleepWakeWhenMovedPushedOrHitAndTheirPosesComeBack) {
    TestScene scene;
    MakeGround(scene);
    platform::RigidBody* bottom = MakeBodyBox(scene, "Bottom", {0.0f, 0.5f, 0.0f});
    platform::RigidBody* top = MakeBodyBox(scene, "Top", {0.0f, 1.5f, 0.0f});
    platform::RigidBody* loose = MakeBodyBox(scene, "Loose", {10.0f, 0.5f, 0.0f});
    platform::RigidBody* pushed = MakeBodyBox(scene, "Pushed", {20.0f, 0.5f, 0.0f});
    platform::GameObject* shelf = scene.Make("Shelf");
    platform::RigidBody* carried = MakeBodyBox(scene, "Carried", {30.0f, 0.5f, 0.0f});
    carried->transform().SetParent(&shelf->transform());
    scene.Step(4.0f);  // long enough for all of them to fall asleep

    loose->transform().SetPosition({10.0f, 3.0f, 0.0f});
    pushed->SetVelocity({0.0f, 0.0f, 4.0f});
    shelf->transform().SetPosition({0.0f, 0.0f, -10.0f});
    // A heavy block shoves the bottom crate along; the one on top, which the block never
    // touches, rides with it once Bullet wakes it with the crate under it.
    platform::RigidBody* block = MakeBodyBox(scene, "Block", {-1.2f, 0.5f, 0.0f}, 50.0f);
    block->SetVelocity({4.0f, 0.0f, 0.0f});
    scene.Step(2.0f);

    EXPECT_NEAR(loose->transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(pushed->transform().position().z, 0.5f);
    EXPECT_NEAR(carried->transform().position().z, -10.0f, 0.05f);
    EXPECT_NEAR(carried->transform().position().y, 0.5f, 0.05f);
    EXPECT_GT(bottom->transform().position().x, 1.0f);
    EXPECT_GT(top->transform().position().x, 0.3f);
}

}  // namespace
