/*
 * Runs small physics scenes and checks how bodies, colliders and ray casts behave, mostly against
 * values worked out by hand. A test builds its scene with the fixture's helpers, lets a frame or
 * more pass, changes something through a body or its Transform, steps again and reads the outcome
 * back. Scene objects belong to the TestScene of the test or loop pass, so nothing carries over.
 * Ray casts go through static Physics functions and show where the colliders really are, which can
 * differ from what the Transforms say.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "physics/physics_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace physics_test;
using platform::ForceMode;
using platform::Physics;
using platform::RigidbodyConstraints;
using testing_support::TestScene;

TEST(Bodies, DroppedBoxComesToRestOnTheGroundWhereARayCastSays) {
    TestScene scene;
    auto* ground = MakeGround(scene);
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {0.0f, 3.0f, 0.0f}, 2.0f);
    scene.Step(3.0f);

    EXPECT_LT(glm::length(box->velocity()), 0.05f);
    glm::vec3 rest = box->transform().position();
    // The ground's surface is at height 0 and the position is the box's centre, so a box 1 m high
    // rests at 0.5.
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    EXPECT_NEAR(rest.x, 0.0f, 0.01f);

    auto onBox = Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(onBox);
    EXPECT_EQ(onBox->collider, box->GetComponent<platform::Collider>());
    // The ray meets the top face, half a box above the centre: 1.0 - 0.5 = 0.5.
    EXPECT_NEAR(onBox->point.y - 0.5f, rest.y, 0.02f);
    EXPECT_NEAR(onBox->distance, 10.0f - onBox->point.y, 1e-3f);
    EXPECT_NEAR(onBox->normal.y, 1.0f, 1e-3f);

    // The direction is not of unit length; the hit must still lie on the ground's surface.
    auto beside = Physics::Raycast({3.0f, 10.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->collider, ground);
    EXPECT_NEAR(beside->point.y, 0.0f, 1e-3f);
    // The ground is 10 m below the start, just out of a 9.5 m reach.
    EXPECT_FALSE(Physics::Raycast({3.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 9.5f));
}

// A turning kinematic prop with a box riding on it two Transforms down; one Transform of the
// chain is scaled while the prop turns, as game code turns it every step.
struct ScaledLink {
    const char* name;
    int link;  // 0: the one above the body, 1: the body's own, 2: the one between body and box
};

// Runs the same scene once for each link of the chain that can be scaled.
class RiderScale : public ::testing::TestWithParam<ScaledLink> {};

TEST_P(RiderScale, TheRidingBoxGrowsAndShrinksWithEveryScaleAboveIt) {
    TestScene scene;
    platform::GameObject* holder = scene.Make("Holder");
    platform::GameObject* prop = scene.Make("Prop", holder);
    auto* body = prop->AddComponent<platform::RigidBody>();
    body->isKinematic = true;
    body->useGravity = false;
    platform::GameObject* arm = scene.Make("Arm", prop);
    // The collider sits on the lowest object and the body two levels above it, so the physics
    // shape depends on the scales of all the Transforms between and above.
    scene.Make("Blade", arm)->AddComponent<platform::BoxCollider>()->size = glm::vec3(1.0f);
    // In the order that ScaledLink::link counts.
    platform::GameObject* links[] = {holder, prop, arm};
    platform::Transform& scaled = links[GetParam().link]->transform();
    // Tells how far the box reaches along X. At scale 1 it extends 0.5 m, or about 0.71 m towards
    // a corner as it turns, and misses 1.5; at scale 4 it extends at least 2 m and covers it.
    auto hitAt = [](float x) {
        return Physics::Raycast({x, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f).has_value();
    };
    auto turnAndStep = [&] {
        // Turned before the step, so that the step has to take in a new pose together with any new
        // scale.
        prop->transform().Rotate({0.0f, 10.0f, 0.0f});
        scene.Step(kStep, kStep);
    };
    turnAndStep();
    EXPECT_TRUE(hitAt(0.0f));
    EXPECT_FALSE(hitAt(1.5f));
    scaled.SetLocalScale(glm::vec3(4.0f));
    turnAndStep();
    EXPECT_TRUE(hitAt(1.5f));
    // A further turn with no change of scale: the box must keep its size and not fall back to the
    // old one.
    turnAndStep();
    EXPECT_TRUE(hitAt(1.5f));
    // Shrinking is checked as well, since a shape that only ever grew would pass up to here.
    scaled.SetLocalScale(glm::vec3(1.0f));
    turnAndStep();
    EXPECT_FALSE(hitAt(1.5f));
}

INSTANTIATE_TEST_SUITE_P(Bodies, RiderScale,
                         ::testing::Values(ScaledLink{"AboveTheBody", 0},
                                           ScaledLink{"TheBodysOwn", 1},
                                           ScaledLink{"BetweenBodyAndBox", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bodies, RaycastLayerMaskLeavesOutIgnoreRaycastByDefault) {
    struct Case {
        int boxLayer;
        int mask;
        bool hitsBox;
    };
    // Layer 2 is in AllLayers but not in the default mask. Layer 11 has no special treatment and
    // is used to try a mask of a single layer.
    const Case cases[] = {
        {0, Physics::DefaultRaycastLayers, true},
        {2, Physics::DefaultRaycastLayers, false},
        {2, Physics::AllLayers, true},
        {11, platform::Layers::Mask(11), true},
        {0, platform::Layers::Mask(11), false},
    };
    for (const Case& c : cases) {
        TestScene scene;
        auto* ground = MakeGround(scene);
        // All the masks in the table include layer 11, so the ray finds the ground whenever the
        // box is left out. The result is then a different collider and not a miss.
        ground->gameObject().SetLayer(11);
        auto* box = MakeBlock(scene, "Box", {0.0f, 2.0f, 0.0f}, glm::vec3(1.0f));
        box->gameObject().SetLayer(c.boxLayer);
        scene.Frame(kStep);
        auto hit = Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f},
                                    std::numeric_limits<float>::infinity(), c.mask);
        SCOPED_TRACE("layer " + std::to_string(c.boxLayer) + " mask " + std::to_string(c.mask));
        ASSERT_TRUE(hit);  // the ground at least
        EXPECT_EQ(hit->collider, c.hitsBox ? static_cast<platform::Collider*>(box) : ground);
    }
}

TEST(Bodies, RayFromInsideAColliderPassesThroughIt) {
    TestScene scene;
    auto* ground = MakeGround(scene);
    MakeBodyBox(scene, "Car", {0.0f, 3.0f, 0.0f}, 1.0f, glm::vec3(2.0f));
    scene.Frame(kStep);
    // Starts at the middle of a 2 m cube. If the cube counted, the ray would report it at the
    // bottom face about 1 m down; the ground is 3 m down, within reach.
    auto hit = Physics::Raycast({0.0f, 3.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ground);
}

TEST(Bodies, DragScalesTheVelocityEveryStepAndStopsASlidingBodySooner) {
    TestScene scene;
    platform::RigidBody* floating = MakeBodyBox(scene, "Floating", {0.0f, 50.0f, 0.0f});
    floating->useGravity = false;
    floating->drag = 10.0f;
    scene.Frame(kStep);
    floating->SetVelocity({10.0f, 0.0f, 0.0f});
    float expected = 10.0f;
    for (int i = 0; i < 10; ++i) {
        scene.Frame(kStep);
        // A step multiplies the speed by 1 - drag * step. With a step of 0.02 s, for instance,
        // that is 0.8, taking 10 m/s to 8 and then 6.4.
        expected *= 1.0f - 10.0f * kStep;
        ASSERT_NEAR(floating->velocity().x, expected, 1e-4f * 10.0f) << "step " << i;
    }

    // Two boxes slide on the ground from 5 m/s; only the drag differs.
    MakeGround(scene);
    platform::RigidBody* plain = MakeBodyBox(scene, "Plain", {0.0f, 0.5f, 0.0f});
    // Placed 10 m to the side so that the two boxes never touch.
    platform::RigidBody* dragged = MakeBodyBox(scene, "Dragged", {0.0f, 0.5f, 10.0f});
    dragged->drag = 10.0f;
    // Lets both settle first, so that they start sliding from rest on the ground.
    scene.Step(1.0f);
    plain->SetVelocity({5.0f, 0.0f, 0.0f});
    dragged->SetVelocity({5.0f, 0.0f, 0.0f});
    // -1 means the box has not stopped yet.
    int plainSteps = -1;
    int draggedSteps = -1;
    // Ends when the plain box stops, or after 500 steps if it never does.
    for (int i = 0; i < 500 && plainSteps < 0; ++i) {
        scene.Frame(kStep);
        if (draggedSteps < 0 && glm::length(dragged->velocity()) < 0.05f)
            draggedSteps = i;
        if (plainSteps < 0 && glm::length(plain->velocity()) < 0.05f)
            plainSteps = i;
    }
    ASSERT_GT(plainSteps, 0);
    // Needed before the comparison below, which a leftover -1 would satisfy.
    ASSERT_GT(draggedSteps, 0);
    EXPECT_LT(draggedSteps * 2, plainSteps);
    // Both started at x = 0, so the positions are the distances they slid.
    EXPECT_LT(dragged->transform().position().x * 2.0f, plain->transform().position().x);
}

TEST(Bodies, ForceModesChangeTheVelocityByTheUsualAmounts) {
    const float mass = 4.0f;
    // Three different values, one of them negative, so that swapped axes or a lost sign would
    // show.
    const glm::vec3 dv(1.0f, 2.0f, -3.0f);
    struct Case {
        ForceMode mode;
        glm::vec3 linear;   // what AddForce gets
        glm::vec3 angular;  // what AddTorque gets, for a change of `dv` rad/s
        const char* name;
    };
    // A 4 kg sphere of radius 0.5 m has I = 0.4 m r^2 = 0.4 kg m^2 about every axis.
    const float inertia = 0.4f * mass * 0.25f;
    // What to pass in each mode to get the same change `dv`. An impulse is mass times change, (4,
    // 8, -12) here; the two modes that act over time are divided by the step, since they are
    // applied for a single one. VelocityChange and Acceleration leave out mass and inertia.
    const Case cases[] = {
        {ForceMode::Impulse, mass * dv, inertia * dv, "Impulse"},
        {ForceMode::VelocityChange, dv, dv, "VelocityChange"},
        {ForceMode::Force, mass * dv / kStep, inertia * dv / kStep, "Force"},
        {ForceMode::Acceleration, dv / kStep, dv / kStep, "Acceleration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene;
        platform::GameObject* o = scene.Make("Ball");
        o->transform().SetPosition({0.0f, 20.0f, 0.0f});
        auto* rb = o->AddComponent<platform::RigidBody>();
        rb->mass = mass;
        rb->useGravity = false;
        // Drag on the spin would take a little off the result before it is read.
        rb->angularDrag = 0.0f;
        // The inertia above assumes this collider's default radius is 0.5 m.
        o->AddComponent<platform::SphereCollider>();
        scene.Frame(kStep);
        rb->AddForce(c.linear, c.mode);
        rb->AddTorque(c.angular, c.mode);
        // Exactly one step, or Force and Acceleration would not match their division by the step.
        scene.Frame(kStep);
        glm::vec3 v = rb->velocity();
        glm::vec3 w = rb->angularVelocity();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(v[k], dv[k], 1e-4f);
            EXPECT_NEAR(w[k], dv[k], 1e-3f);
        }
    }
}

TEST(Bodies, FreezingRotationAboutYAndZLeavesOnlyPitch) {
    TestScene scene;
    platform::RigidBody* car =
        MakeBodyBox(scene, "Car", {0.0f, 20.0f, 0.0f}, 1000.0f, glm::vec3(2.0f, 1.0f, 4.0f));
    car->useGravity = false;
    car->constraints =
        RigidbodyConstraints::FreezeRotationY | RigidbodyConstraints::FreezeRotationZ;
    scene.Frame(kStep);
    for (int i = 0; i < 25; ++i) {
        // Turns about all three axes at once, so it is the freezes that keep two of them still.
        car->AddRelativeTorque({1250.0f, 900.0f, -700.0f}, ForceMode::Force);
        car->AddForce({0.0f, 0.0f, 100.0f}, ForceMode::Force);
        scene.Frame(kStep);
    }
    glm::vec3 w = car->angularVelocity();
    EXPECT_GT(std::abs(w.x), 0.01f);
    // Compared exactly: a frozen axis gets no spin at all, not just a small one.
    EXPECT_EQ(w.y, 0.0f);
    EXPECT_EQ(w.z, 0.0f);
    glm::vec3 euler = car->transform().eulerAngles();
    // The distance from zero either way round: 359 degrees counts as 1.
    EXPECT_GT(std::min(euler.x, 360.0f - euler.x), 0.1f);
    EXPECT_NEAR(std::min(euler.y, 360.0f - euler.y), 0.0f, 1e-3f);
    EXPECT_NEAR(std::min(euler.z, 360.0f - euler.z), 0.0f, 1e-3f);

    // Without the freezes the same torque turns it about all three axes.
    car->constraints = RigidbodyConstraints::None;
    car->AddRelativeTorque({1250.0f, 900.0f, -700.0f}, ForceMode::Impulse);
    scene.Frame(kStep);
    w = car->angularVelocity();
    EXPECT_GT(std::abs(w.y), 0.01f);
    EXPECT_GT(std::abs(w.z), 0.01f);
}

TEST(Bodies, FrozenPositionAxesStayPut) {
    TestScene scene;
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {1.0f, 5.0f, 2.0f});
    box->constraints =
        RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ;
    scene.Frame(kStep);
    // The same push on all three axes. Gravity is still on, so the frozen Y has to resist that
    // too.
    box->AddForce({3.0f, 3.0f, 3.0f}, ForceMode::VelocityChange);
    scene.Step(0.5f);
    glm::vec3 p = box->transform().position();
    // From x = 1, half a second at 3 m/s leads to about 2.5.
    EXPECT_GT(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
}

TEST(Bodies, GameCodeMovesBodiesAndStaticCollidersThroughTheirTransforms) {
    TestScene scene;
    MakeGround(scene);
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {0.0f, 0.5f, 0.0f});
    auto* wall = MakeBlock(scene, "Wall", {0.0f, 1.0f, 30.0f}, glm::vec3(4.0f, 2.0f, 1.0f));
    scene.Step(0.5f);

    // A respawn: placement and motion reset by game code.
    box->SetVelocity(glm::vec3(0.0f));
    box->transform().SetPosition({20.0f, 4.0f, 0.0f});
    scene.Frame(kStep);
    glm::vec3 p = box->transform().position();
    EXPECT_NEAR(p.x, 20.0f, 1e-3f);
    // One step of gravity lowers it slightly. A box that stayed at exactly 4 would mean the step
    // did not act on it after the move.
    EXPECT_LT(p.y, 4.0f);
    EXPECT_GT(p.y, 3.9f);
    scene.Step(2.0f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.02f);

    // A parent moved by game code carries a static child collider along.
    platform::GameObject* holder = scene.Make("Holder");
    // The holder is still at the origin, so the wall keeps its place until the holder moves.
    wall->transform().SetParent(&holder->transform());
    holder->transform().SetPosition({-10.0f, 0.0f, 0.0f});
    scene.Frame(kStep);
    // The wall is now centred on x = -10, z = 30 and is 1 m thick, so its near face is at 29.5,
    // which is 9.5 m from the start.
    auto hit = Physics::Raycast({-10.0f, 1.0f, 20.0f}, {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
    // The wall is 4 m wide and now covers x from -12 to -8, so nothing is left where it used to
    // stand.
    EXPECT_FALSE(Physics::Raycast({0.0f, 1.0f, 20.0f}, {0.0f, 0.0f, 1.0f}, 50.0f));
}

TEST(Bodies, ColliderReparentedOntoABodyRidesWithItAndStaysBehindWhenTakenOff) {
    TestScene scene;
    platform::RigidBody* carrier = MakeBodyBox(scene, "Carrier", {0.0f, 10.0f, 0.0f});
    // Keeps the carrier at height 10, so that sideways motion is all there is.
    carrier->useGravity = false;
    auto* plate = MakeBlock(scene, "Plate", {0.0f, 10.0f, 5.0f}, glm::vec3(1.0f));
    scene.Frame(kStep);
    EXPECT_EQ(plate->attachedRigidbody(), nullptr);

    // Gives the plate a body it did not have; it keeps its world position, 5 m to the side.
    plate->transform().SetParent(&carrier->transform());
    scene.Frame(kStep);
    EXPECT_EQ(plate->attachedRigidbody(), carrier);
    carrier->SetVelocity({5.0f, 0.0f, 0.0f});
    scene.Step(1.0f);
    // After a second at 5 m/s the plate should be around x = 5. The carrier itself is at z = 0,
    // out of this ray's way.
    auto hit = Physics::Raycast({5.0f, 20.0f, 5.0f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, plate);

    plate->transform().SetParent(nullptr);
    scene.Step(1.0f);
    EXPECT_EQ(plate->attachedRigidbody(), nullptr);
    glm::vec3 left = plate->transform().position();
    // The carrier goes on for another 5 m or so while the plate stays where it was released.
    EXPECT_GT(carrier->transform().position().x, left.x + 4.0f);
    // Cast at the place the Transform gives, to show that the collider stayed there as well.
    hit = Physics::Raycast(left + glm::vec3(0.0f, 10.0f, 0.0f), {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, plate);
}

TEST(Bodies, KinematicBodyFollowsItsTransformAndCarriesWhatRestsOnIt) {
    TestScene scene;
    platform::RigidBody* lift =
        MakeBodyBox(scene, "Lift", {0.0f, 0.0f, 0.0f}, 1.0f, glm::vec3(4.0f, 0.2f, 4.0f));
    lift->isKinematic = true;
    platform::RigidBody* crate = MakeBodyBox(scene, "Crate", {0.0f, 1.0f, 0.0f});
    scene.Step(1.0f);
    EXPECT_NEAR(lift->transform().position().y, 0.0f, 1e-6f);
    // The lift is 0.2 m thick and the crate 1 m high: 0.1 + 0.5 = 0.6. The lift does not fall,
    // although its gravity was never turned off.
    EXPECT_NEAR(crate->transform().position().y, 0.6f, 0.02f);
    for (int i = 1; i <= 50; ++i) {
        // Small moves of 2 cm a step, adding up to 1 m, so that the lift pushes the crate up ahead
        // of it.
        lift->transform().SetPosition({0.0f, 0.02f * static_cast<float>(i), 0.0f});
        scene.Frame(kStep);
    }
    EXPECT_NEAR(lift->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(crate->transform().position().y, 1.6f, 0.05f);
    // A free body of 1 kg would shoot off at 1000 m/s; a kinematic one takes its place from its
    // Transform alone.
    lift->AddForce({0.0f, 1000.0f, 0.0f}, ForceMode::Impulse);
    scene.Frame(kStep);
    EXPECT_NEAR(lift->transform().position().y, 1.0f, 1e-5f);
}

TEST(Bodies, NonFiniteInputsAreRefusedAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Puts the bad value in a different component each time; one is enough to refuse the whole
    // vector.
    const glm::vec3 bad[] = {{nan, 0.0f, 0.0f}, {0.0f, inf, 0.0f}, {0.0f, 0.0f, -inf}};
    TestScene scene;
    platform::RigidBody* box = MakeBodyBox(scene, "Box", {0.0f, 10.0f, 0.0f});
    box->useGravity = false;
    scene.Frame(kStep);
    // Good values set beforehand, so that a refused call can be seen to leave them alone.
    box->SetVelocity({1.0f, 0.0f, 0.0f});
    box->SetAngularVelocity({0.0f, 1.0f, 0.0f});
    for (glm::vec3 v : bad) {
        box->SetVelocity(v);
        box->SetAngularVelocity(v);
        for (ForceMode mode : {ForceMode::Force, ForceMode::Impulse, ForceMode::VelocityChange,
                               ForceMode::Acceleration}) {
            box->AddForce(v, mode);
            box->AddTorque(v, mode);
            box->AddRelativeTorque(v, mode);
        }
    }
    EXPECT_EQ(box->velocity(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(box->angularVelocity(), glm::vec3(0.0f, 1.0f, 0.0f));
    // Each refused call logs its own error: two setters plus three calls in four modes make 14 per
    // vector, 42 for the three.
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Error, "RigidBody on Box: ignored a"),
              3 * (2 + 4 * 3));
    // Steps once more, in case a bad force was stored and would take effect only now.
    scene.Frame(kStep);
    glm::vec3 p = box->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // One step at 1 m/s moves it by exactly the step's length.
    EXPECT_NEAR(p.x, kStep, 1e-4f);
}

}  // namespace
