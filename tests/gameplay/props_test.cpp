#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/dont_destroy.h"
#include "gameplay/magnet_effect.h"
#include "gameplay/prop_animation.h"
#include "gameplay/props_work.h"
#include "gameplay/scroll_texture.h"
#include "gameplay/spin.h"
#include "gameplay/touch_controls_look.h"
#include "physics/physics_fixture.h"
#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;

// A weightless 1 kg coin `gap` metres from an object tagged `carTag` at the origin.
struct MagnetCase {
    const char* name;
    float gap;
    const char* carTag;
    bool pulled;
};

class MagnetRange : public ::testing::TestWithParam<MagnetCase> {};

TEST_P(MagnetRange, PullsWithThirtyNewtonsPerMetreUpToThirtyMetres) {
    const MagnetCase& c = GetParam();
    testing_support::TestScene scene;
    scene.Make("Car", nullptr, c.carTag);
    platform::RigidBody* coin = physics_test::MakeBodyBox(scene, "Coin", {0.0f, 0.0f, c.gap});
    coin->useGravity = false;
    coin->gameObject().AddComponent<game::MagnetEffect>();

    // Frame 1 adds the pull after its physics step; frame 2's step applies it.
    scene.Step(2.0f * physics_test::kStep, physics_test::kStep);
    const glm::vec3 v = coin->velocity();
    const float expected = c.pulled ? -c.gap * 30.0f * physics_test::kStep : 0.0f;
    EXPECT_NEAR(v.z, expected, 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(MagnetEffect, MagnetRange,
                         ::testing::Values(MagnetCase{"Near", 5.0f, "Player", true},
                                           MagnetCase{"ExactlyThirty", 30.0f, "Player", true},
                                           MagnetCase{"JustBeyond", 30.01f, "Player", false},
                                           MagnetCase{"NoPlayerInTheScene", 5.0f, "", false}),
                         [](const ::testing::TestParamInfo<MagnetCase>& info) {
                             return std::string(info.param.name);
                         });

// A real car gliding (no gravity, nothing under its wheels) at 5 m/s into a static prop ahead.
// The same run without PropsWork is the baseline: the first frame in which the two differ is
// the frame of the hit, and the difference is the prop's knock alone.
struct KnockRun {
    std::vector<glm::vec3> velocities;
    float animatorSpeed = -1.0f;
};

KnockRun DriveIntoProp(bool withProps, const char* carTag, float yaw, bool animator) {
    testing_support::TestScene scene;
    physics_test::Car car = physics_test::MakeCar(scene, {0.0f, 20.0f, 0.0f});
    car.object->SetTag(carTag);
    car.object->transform().SetEulerAngles({0.0f, yaw, 0.0f});
    car.body->useGravity = false;
    car.body->SetVelocity(car.object->transform().forward() * 5.0f);
    platform::BoxCollider* prop = physics_test::MakeBlock(
        scene, "Hammer", car.object->transform().TransformPoint({0.0f, 0.45f, 4.0f}),
        glm::vec3(1.0f));
    platform::Animator* anim = nullptr;
    if (animator)
        anim = prop->gameObject().AddComponent<platform::Animator>();
    if (withProps) {
        auto* props = prop->gameObject().AddComponent<game::PropsWork>();
        props->force = 7.0f;
        props->animSpeed = 2.5f;
    }
    KnockRun run;
    for (int i = 0; i < 60; ++i) {
        scene.Frame(physics_test::kStep);
        run.velocities.push_back(car.body->velocity());
    }
    if (anim)
        run.animatorSpeed = anim->speed;
    return run;
}

// Velocity of `with` minus `without` at the first frame they differ; zero when they never do.
glm::vec3 FirstDifference(const KnockRun& with, const KnockRun& without) {
    for (std::size_t i = 0; i < with.velocities.size(); ++i) {
        const glm::vec3 d = with.velocities[i] - without.velocities[i];
        if (glm::length(d) > 1e-6f)
            return d;
    }
    return glm::vec3(0.0f);
}

TEST(PropsWork, KnocksThePlayersCarToItsLeftByForceMetresPerSecond) {
    for (float yaw : {0.0f, 90.0f}) {
        SCOPED_TRACE("heading yaw " + std::to_string(yaw));
        const KnockRun baseline = DriveIntoProp(false, "Player", yaw, false);
        const KnockRun knocked = DriveIntoProp(true, "Player", yaw, false);
        // Left of a car heading +Z is -X; of one heading +X, +Z.
        const glm::vec3 left = yaw == 0.0f ? glm::vec3(-1, 0, 0) : glm::vec3(0, 0, 1);
        const glm::vec3 d = FirstDifference(knocked, baseline);
        EXPECT_NEAR(glm::length(glm::vec3(d.x, 0.0f, d.z) - left * 7.0f), 0.0f, 1e-3f);
        // The contact itself resolves a hair differently for a car that is already sliding.
        EXPECT_NEAR(d.y, 0.0f, 1e-2f);
    }
}

TEST(PropsWork, LeavesOtherObjectsToThePhysicsAndSetsItsAnimatorSpeed) {
    const KnockRun baseline = DriveIntoProp(false, "Untagged", 0.0f, true);
    const KnockRun other = DriveIntoProp(true, "Untagged", 0.0f, true);
    EXPECT_EQ(FirstDifference(other, baseline), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(other.animatorSpeed, 2.5f);
    EXPECT_FLOAT_EQ(baseline.animatorSpeed, 1.0f);
}

TEST(ScrollTexture, ScrollsTheMainTextureWithGameTimeAndHoldsWhilePaused) {
    testing_support::TestScene scene;
    auto* belt = scene.Add<platform::MeshRenderer>("Conveyor");
    belt->gameObject().AddComponent<game::ScrollTexture>();
    scene.Step(2.0f, 1.0f / 64.0f);
    EXPECT_NEAR(belt->material.GetTextureOffset("_MainTex").y, -1.0f, 1e-4f);
    EXPECT_EQ(belt->material.GetTextureOffset("_MainTex").x, 0.0f);

    platform::Time::SetTimeScale(0.0f);
    scene.Step(3.0f, 1.0f / 64.0f);
    EXPECT_NEAR(belt->material.GetTextureOffset("_MainTex").y, -1.0f, 1e-4f);
}

// The on-screen pedals show while they are in use and are see-through (still there to press)
// while the keys or a pad drive; shown again, they keep their colours at full opacity.
TEST(TouchControlsLook, ThePedalsShowOnlyWhileTheyAreInUse) {
    testing_support::TestScene scene;
    platform::GameObject* controls = scene.Make("DrivingControls");
    auto* gas = scene.Add<platform::Image>("Gas", controls);
    gas->color = {0.2f, 0.6f, 0.2f, 0.9f};
    auto* caption = scene.Add<platform::Text>("Label", &gas->gameObject());
    platform::MobileControls::SetOnScreenInUse(false);
    controls->AddComponent<game::TouchControlsLook>();
    scene.Frame();
    EXPECT_EQ(gas->color.a, 0.0f);
    EXPECT_EQ(caption->color.a, 0.0f);
    EXPECT_TRUE(gas->gameObject().activeInHierarchy());

    platform::MobileControls::SetOnScreenInUse(true);
    scene.Frame();
    EXPECT_EQ(gas->color, glm::vec4(0.2f, 0.6f, 0.2f, 1.0f));
    EXPECT_EQ(caption->color.a, 1.0f);
}

TEST(DontDestroy, KeepsItsObjectAndChildrenAcrossASceneLoad) {
    testing_support::TestScene scene;
    scene.engine().scenes().Register("Menu", [] {
        GameObject* music = GameObject::Create("MainMenu-SFX");
        music->AddComponent<game::DontDestroy>();
        GameObject::Create("Track")->transform().SetParent(&music->transform());
        GameObject::Create("MenuPanel");
    });
    scene.engine().scenes().Register("Selection", [] { GameObject::Create("SelectionPanel"); });
    platform::SceneManager::LoadScene("Menu");
    scene.Frame();
    GameObject* music = GameObject::Find("MainMenu-SFX");
    ASSERT_NE(music, nullptr);

    platform::SceneManager::LoadScene("Selection");
    scene.Frame();
    EXPECT_EQ(GameObject::Find("MainMenu-SFX"), music);
    EXPECT_NE(GameObject::Find("Track"), nullptr);
    EXPECT_EQ(GameObject::Find("MenuPanel"), nullptr);
    EXPECT_NE(GameObject::Find("SelectionPanel"), nullptr);
}

}  // namespace

namespace {

// A prop's turn about its local Z after `seconds`, in degrees within (-180, 180].
float TurnAfter(game::PropAnimation::Motion motion, float seconds, bool withAnimator,
                float playback, bool animatorOn = true) {
    testing_support::TestScene scene;
    GameObject* prop = scene.Make("Windmill");
    if (withAnimator) {
        auto* animator = prop->AddComponent<platform::Animator>();
        animator->enabled = animatorOn;
        auto* props = prop->AddComponent<game::PropsWork>();
        props->animSpeed = playback;
    }
    auto* clip = prop->AddComponent<game::PropAnimation>();
    clip->motion = motion;
    clip->degreesPerSecond = 90.0f;
    clip->swingDegrees = 40.0f;
    clip->periodSeconds = 2.0f;
    scene.Step(seconds, 0.02f);
    const glm::vec3 up = prop->transform().up();
    return glm::degrees(std::atan2(-up.x, up.y));
}

TEST(PropAnimation, PlaysItsClipAtTheAnimatorsSpeedAndHoldsWhileTheAnimatorIsOff) {
    using Motion = game::PropAnimation::Motion;
    // Spin: 90 degrees a second at speed 1, twice as fast at the prop's animSpeed 2.
    EXPECT_NEAR(TurnAfter(Motion::Spin, 1.0f, false, 1.0f), 90.0f, 0.5f);
    EXPECT_NEAR(TurnAfter(Motion::Spin, 0.5f, true, 2.0f), 90.0f, 0.5f);
    // Swing: a quarter period out is the full swing, half a period back at rest.
    EXPECT_NEAR(TurnAfter(Motion::Swing, 0.5f, true, 1.0f), 40.0f, 0.5f);
    EXPECT_NEAR(TurnAfter(Motion::Swing, 0.5f, true, 2.0f), 0.0f, 0.5f);
    EXPECT_NEAR(TurnAfter(Motion::Spin, 1.0f, true, 1.0f, /*animatorOn=*/false), 0.0f, 1e-4f);
}

// The yaw of the object's forward axis, in degrees within (-180, 180].
float Yaw(const GameObject& o) {
    const glm::vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(Spin, KeepsStillUntilAFrameIsDrawnThenMakesUpTheWholeTurn) {
    testing_support::TestScene scene;
    GameObject* look = scene.Make("Spinner");
    look->AddComponent<game::Spin>()->degreesPerSecond = 90.0f;
    scene.Step(0.5f, 0.02f);
    EXPECT_NEAR(Yaw(*look), 0.0f, 1e-4f);
    scene.engine().UpdateFrameView({1280.0f, 720.0f});
    scene.Step(0.02f, 0.02f);
    EXPECT_NEAR(Yaw(*look), 0.52f * 90.0f, 0.1f);
    // From then on it turns every frame.
    scene.engine().UpdateFrameView({1280.0f, 720.0f});
    scene.Step(0.1f, 0.02f);
    EXPECT_NEAR(Yaw(*look), 0.62f * 90.0f, 0.1f);
}

}  // namespace
