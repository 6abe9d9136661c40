#include <gtest/gtest.h>

#include <vector>

#include <glm/glm.hpp>

#include "gameplay/car_shadow.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/frame_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;

// A flat ground whose top is at y = 0, a checkpoint's trigger box standing on it, and a car
// (no body: only where it stands matters) carrying its contact shadow.
class CarShadowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject* ground = scene.Make("Ground");
        ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground->AddComponent<platform::BoxCollider>()->size = {60.0f, 1.0f, 60.0f};
        GameObject* gate = scene.Make("Gate");
        gate->transform().SetPosition({20.0f, 1.5f, 0.0f});
        auto* volume = gate->AddComponent<platform::BoxCollider>();
        volume->size = {4.0f, 3.0f, 4.0f};
        volume->isTrigger = true;
        car = scene.Make("Car");
        shadow = car->AddComponent<game::CarShadow>();
        shadow->footprint = {2.0f, 4.0f};
        shadow->restHeight = 0.5f;
        for (platform::MeshRenderer*& disc : shadow->discs) {
            disc = scene.Add<platform::MeshRenderer>("Shadow");
            disc->shape = platform::MeshShape::Cylinder;
            disc->material.color = glm::vec4(0.0f);
            disc->enabled = false;
        }
        scene.Frame();  // the colliders join the physics world
    }
    // The shadow's discs drawn with the car's origin at `at`.
    std::vector<platform::MeshInstance> DiscsAt(glm::vec3 at) {
        car->transform().SetPosition(at);
        scene.Frame();
        return scene.engine()
            .UpdateFrameView({1280.0f, 720.0f})
            .instances(platform::MeshShape::Cylinder);
    }

    testing_support::TestScene scene;
    GameObject* car = nullptr;
    game::CarShadow* shadow = nullptr;
};

// At low the car standing on the ground has a dark see-through patch of its footprint just over
// the road; in the air it lies at the same height under the car, smaller and fainter, and from
// 8 m up, or with nothing under the car, there is none. A checkpoint box does not catch it.
TEST_F(CarShadowTest, AtLowTheShadowLiesOnTheGroundAndFadesAsTheCarRises) {
    platform::RenderSettings::SetQuality(platform::Quality::Low);
    const std::vector<platform::MeshInstance> parked = DiscsAt({0.0f, 0.5f, 0.0f});
    ASSERT_EQ(parked.size(), 2u);
    const platform::MeshInstance& rim = parked[0];
    EXPECT_NEAR(rim.model[3].y, 0.08f, 0.005f);
    EXPECT_NEAR(glm::length(glm::vec3(rim.model[0])), 2.0f, 0.01f);  // across
    EXPECT_NEAR(glm::length(glm::vec3(rim.model[2])), 4.0f, 0.01f);  // along
    EXPECT_GT(rim.color.a, 0.1f);
    EXPECT_LT(rim.color.a, 0.999f);  // drawn see-through

    const std::vector<platform::MeshInstance> flying = DiscsAt({3.0f, 4.5f, 2.0f});
    ASSERT_EQ(flying.size(), 2u);
    EXPECT_NEAR(flying[0].model[3].x, 3.0f, 1e-3f);
    EXPECT_NEAR(flying[0].model[3].y, 0.08f, 0.005f);
    EXPECT_NEAR(flying[0].model[3].z, 2.0f, 1e-3f);
    EXPECT_LT(glm::length(glm::vec3(flying[0].model[2])), 4.0f * 0.85f);
    EXPECT_LT(flying[0].color.a, rim.color.a * 0.6f);

    const std::vector<platform::MeshInstance> gated = DiscsAt({20.0f, 0.5f, 0.0f});
    ASSERT_EQ(gated.size(), 2u);
    EXPECT_NEAR(gated[0].model[3].y, 0.08f, 0.005f);

    EXPECT_TRUE(DiscsAt({0.0f, 9.0f, 0.0f}).empty());
    EXPECT_TRUE(DiscsAt({100.0f, 0.5f, 0.0f}).empty());  // off the ground's edge
}

// Medium and high draw the sun's shadow map: no patch under the car there.
TEST_F(CarShadowTest, AboveLowThereIsNoPatch) {
    for (platform::Quality q : {platform::Quality::Medium, platform::Quality::High}) {
        platform::RenderSettings::SetQuality(q);
        EXPECT_TRUE(DiscsAt({0.0f, 0.5f, 0.0f}).empty());
    }
    platform::RenderSettings::SetQuality(platform::Quality::Low);
    EXPECT_EQ(DiscsAt({0.0f, 0.5f, 0.0f}).size(), 2u);
    platform::RenderSettings::SetQuality(platform::Quality::Medium);
    EXPECT_TRUE(DiscsAt({0.0f, 0.5f, 0.0f}).empty());
}

}  // namespace
