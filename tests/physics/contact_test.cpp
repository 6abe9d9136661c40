/*
 * Drops, moves and hides bodies in small scenes and checks which contact callbacks reach which
 * object, how often and with what data. Each test builds a TestScene, adds ContactLog components,
 * advances time with Step or Frame and then reads the logs. The logs accumulate for the life of
 * their scene, so an expected count covers every step since setup, not just the latest one. The
 * trigger tests share one rig; the others build their own objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/physics_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace physics_test;
using platform::GameObject;
using testing_support::TestScene;

using Names = std::vector<std::string>;

// A ball that falls through a trigger volume at y = 3 onto the ground.
struct TriggerRig {
    platform::BoxCollider* volume = nullptr;
    ContactLog* volumeLog = nullptr;
    platform::RigidBody* ball = nullptr;
    ContactLog* ballLog = nullptr;
};

TriggerRig MakeTriggerRig(TestScene& scene, float ballX = 0.0f) {
    TriggerRig rig;
    MakeGround(scene);
    // The volume spans y = 2 to 4 and x and z = -2 to 2. The ball's lowest point starts at 8 - 0.4
    // = 7.6, so it falls 3.6 m before it touches, which leaves a test time to change the rig
    // first.
    rig.volume = MakeBlock(scene, "Volume", {0.0f, 3.0f, 0.0f}, glm::vec3(4.0f, 2.0f, 4.0f));
    rig.volume->isTrigger = true;
    rig.volume->gameObject().SetTag("CheckPoint");
    rig.volumeLog = rig.volume->gameObject().AddComponent<ContactLog>();
    GameObject* ball = scene.Make("Ball");
    ball->transform().SetPosition({ballX, 8.0f, 0.0f});
    rig.ball = ball->AddComponent<platform::RigidBody>();
    ball->AddComponent<platform::SphereCollider>()->radius = 0.4f;
    rig.ballLog = ball->AddComponent<ContactLog>();
    return rig;
}

TEST(Contacts, TriggerReportsOneEnterPerPairToBothSides) {
    TestScene scene;
    TriggerRig rig = MakeTriggerRig(scene);
    scene.Step(4.0f);  // falls through the volume and comes to rest below it
    // The ball ends at y = 0.4 with its top at 0.8, below the volume's underside at 2. It has
    // therefore both entered and left, and leaving must add no second entry.
    EXPECT_EQ(rig.volumeLog->triggers, Names{"Ball"});
    EXPECT_EQ(rig.ballLog->triggers, Names{"Volume"});
    EXPECT_TRUE(rig.volumeLog->collisions.empty());
    EXPECT_EQ(rig.ballLog->collisions.size(), 1u);  // the ground

    // Resting inside for a while: still one enter.
    TestScene inside;
    TriggerRig resting = MakeTriggerRig(inside);
    // Moved before the first step, so the ball starts at the volume's centre and, with gravity
    // off, stays there for all 2 s.
    resting.ball->transform().SetPosition({0.0f, 3.0f, 0.0f});
    resting.ball->useGravity = false;
    inside.Step(2.0f);
    EXPECT_EQ(resting.volumeLog->triggers, Names{"Ball"});
}

TEST(Contacts, HiddenTriggerStopsReporting) {
    TestScene scene;
    TriggerRig rig = MakeTriggerRig(scene);
    // One step runs with the volume active while the ball is still metres above it, so hiding
    // takes away a volume that has already been part of a step.
    scene.Frame(kStep);
    rig.volume->gameObject().SetActive(false);
    scene.Step(4.0f);
    EXPECT_TRUE(rig.volumeLog->triggers.empty());
    EXPECT_TRUE(rig.ballLog->triggers.empty());

    // Disabling the collider does the same; enabling it again reports a new enter.
    TestScene again;
    TriggerRig other = MakeTriggerRig(again);
    other.ball->useGravity = false;
    other.ball->transform().SetPosition({0.0f, 3.0f, 0.0f});
    again.Step(0.2f);
    EXPECT_EQ(other.volumeLog->triggers, Names{"Ball"});
    // The ball hangs still, so only the switch can end and renew the pair. Ten steps pass in each
    // state: the first enter comes before the switch, the second after it.
    other.volume->SetEnabled(false);
    again.Step(0.2f);
    other.volume->SetEnabled(true);
    again.Step(0.2f);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // comma inside them would split the macro's arguments.
    EXPECT_EQ(other.volumeLog->triggers, (Names{"Ball", "Ball"}));
}

TEST(Contacts, TriggerHiddenOrDestroyedInACallbackStopsAtOnce) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        TestScene scene;
        TriggerRig rig = MakeTriggerRig(scene);
        // Two balls enter in the same step; the first callback removes the volume.
        GameObject* second = scene.Make("Second");
        // Same height and radius as the first ball, so both reach the volume in one step. Their
        // centres are 1 m apart and the radii add up to 0.8, so they do not touch each other.
        second->transform().SetPosition({1.0f, 8.0f, 0.0f});
        second->AddComponent<platform::RigidBody>();
        second->AddComponent<platform::SphereCollider>()->radius = 0.4f;
        auto* secondLog = second->AddComponent<ContactLog>();
        // A second log on the volume's own object, added after the first. It must stay empty,
        // which shows that the removal also cuts off the object's remaining components within the
        // same contact.
        auto* laterLog = rig.volume->gameObject().AddComponent<ContactLog>();
        GameObject* volume = &rig.volume->gameObject();
        // Runs in the middle of the step's callbacks. The object pointer and the flag are captured
        // by value, so the lambda does not go through the rig.
        rig.volumeLog->onEnter = [volume, destroy] {
            if (destroy)
                GameObject::DestroyImmediate(volume);
            else
                volume->SetActive(false);
        };
        scene.Step(4.0f);
        EXPECT_EQ(rig.volumeLog->triggers.size(), 1u);
        EXPECT_TRUE(laterLog->triggers.empty());
        // Neither ball hears of the volume, not even the one whose entry set off the removal,
        // because the volume's side is told first.
        EXPECT_EQ(rig.ballLog->triggers.size() + secondLog->triggers.size(), 0u);
    }
}

TEST(Contacts, ColliderMovedOnItsBodyKeepsItsPairAndFollowsInPlace) {
    TestScene scene;
    auto* volume = MakeBlock(scene, "Volume", {0.0f, 3.0f, 0.0f}, glm::vec3(10.0f, 2.0f, 4.0f));
    volume->isTrigger = true;
    volume->gameObject().SetLayer(platform::Layers::IgnoreRaycast);  // rays see the part only
    auto* volumeLog = volume->gameObject().AddComponent<ContactLog>();
    GameObject* car = scene.Make("Car");
    car->transform().SetPosition({0.0f, 3.0f, 0.0f});
    car->AddComponent<platform::RigidBody>()->useGravity = false;
    GameObject* part = scene.Make("Part", car);
    part->AddComponent<platform::BoxCollider>();
    // A part that game code nudges on the car every step, inside the volume all along.
    for (int i = 0; i < 30; ++i) {
        // The offset cycles through 0, 0.1 and 0.2 m. If a move rebuilt the pair, the log would
        // gain an entry for each nudge instead of holding one.
        part->transform().SetLocalPosition({0.1f * static_cast<float>(i % 3), 0.0f, 0.0f});
        scene.Frame(kStep);
    }
    EXPECT_EQ(volumeLog->triggers, Names{"Part"});
    // The volume reaches x = 5, so the part is still inside at x = 3 and no new enter is due.
    part->transform().SetLocalPosition({3.0f, 0.0f, 0.0f});
    scene.Frame(kStep);
    // The ray goes down at x = 3. A collider left at its earlier offset of at most 0.2 would be
    // missed; one that followed has its top at 3 + 0.5 = 3.5.
    auto hit = platform::Physics::Raycast({3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), "Part");
    EXPECT_NEAR(hit->point.y, 3.5f, 0.05f);
    EXPECT_EQ(volumeLog->triggers, Names{"Part"});
}

TEST(Contacts, CollisionEnterCarriesTheOtherObjectAndItsTag) {
    TestScene scene;
    auto* ground = MakeGround(scene);
    ground->gameObject().SetTag("Hurdle");
    auto* groundLog = ground->gameObject().AddComponent<ContactLog>();
    // The body's collider sits on a child: contacts go to the body's object too.
    GameObject* car = scene.Make("Car", nullptr, "Player");
    car->transform().SetPosition({0.0f, 2.0f, 0.0f});
    car->AddComponent<platform::RigidBody>()->mass = 3.0f;
    GameObject* shell = scene.Make("Shell", car);
    shell->AddComponent<platform::BoxCollider>();
    auto* carLog = car->AddComponent<ContactLog>();
    auto* shellLog = shell->AddComponent<ContactLog>();
    scene.Step(3.0f);

    ASSERT_EQ(groundLog->collisions.size(), 1u);
    const ContactLog::Hit& seen = groundLog->collisions[0];
    // A collision names the object that holds the body, not the child with the collider, whereas a
    // trigger entry names the collider's own object.
    EXPECT_EQ(seen.object, "Car");
    EXPECT_EQ(seen.tag, "Player");
    EXPECT_TRUE(seen.hasBody);
    EXPECT_LT(seen.relativeVelocity.y, -5.0f);  // it fell about 1.5 m
    EXPECT_GT(seen.contactCount, 0u);

    ASSERT_EQ(carLog->collisions.size(), 1u);
    EXPECT_EQ(carLog->collisions[0].object, "Ground");
    EXPECT_EQ(carLog->collisions[0].tag, "Hurdle");
    EXPECT_FALSE(carLog->collisions[0].hasBody);
    // The velocity is the other side's relative to the receiver. At 9.81 m/s² a 1.5 m fall gives
    // about 5.4 m/s, so the ground sees -5.4 and the car sees +5.4.
    EXPECT_GT(carLog->collisions[0].relativeVelocity.y, 5.0f);
    EXPECT_EQ(shellLog->collisions.size(), 1u);
    EXPECT_EQ(shell->GetComponent<platform::Collider>()->attachedRigidbody(),
              car->GetComponent<platform::RigidBody>());
}

TEST(Contacts, EachNewPairIsReportedAgainAfterItSeparated) {
    TestScene scene;
    auto* ground = MakeGround(scene);
    auto* groundLog = ground->gameObject().AddComponent<ContactLog>();
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {0.0f, 0.5f, 0.0f});
    scene.Step(1.0f);
    EXPECT_EQ(groundLog->collisions.size(), 1u);
    // At 9.81 m/s² a 6 m/s hop rises about 1.8 m and lasts about 1.2 s, so the box is back down
    // well within the 3 s.
    box->SetVelocity({0.0f, 6.0f, 0.0f});  // a hop
    scene.Step(3.0f);
    EXPECT_EQ(groundLog->collisions.size(), 2u);
}

}  // namespace
