#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "content/model_looks.h"
#include "gameplay/car_model_rig.h"
#include "gameplay/game_play_manager.h"
#include "menus/kvt_player_selection.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/frame_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/storage.h"
#include "runs/level_start.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;
using platform::MeshInstance;
using testing_support::TestScene;

const platform::FrameView& View(TestScene& scene) {
    return scene.engine().UpdateFrameView({1280.0f, 720.0f});
}

// The instance the frame view draws for `o`'s own renderer: its mesh, where `o` stands.
const MeshInstance* Drawn(const platform::FrameView& view, GameObject* o) {
    auto* renderer = o->GetComponent<platform::MeshRenderer>();
    if (!renderer || !renderer->mesh)
        return nullptr;
    for (const MeshInstance& m : view.generalMeshes) {
        if (m.mesh == renderer->mesh.get() &&
            glm::distance(glm::vec3(m.model[3]), o->transform().position()) < 1e-3f)
            return &m;
    }
    return nullptr;
}

// The played level of a track, loaded the way a direct start loads it, until the car answers.
struct PlayedLevel {
    TestScene scene;
    GameObject* car = nullptr;
    platform::VehicleController* vehicle = nullptr;

    explicit PlayedLevel(const std::string& mode, int level) {
        std::string error;
        EXPECT_TRUE(game::PrepareLevelStart({mode, level, "", true}, &error)) << error;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        for (int i = 0; i < 60 * 12 && !(vehicle && vehicle->canControl); ++i) {
            scene.Frame(1.0f / 60.0f);
            GameObject* holder = GameObject::FindWithTag("GameController");
            auto* director = holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
            car = director ? director->PlayerCar : nullptr;
            vehicle = car ? car->GetComponent<platform::VehicleController>() : nullptr;
        }
    }
    static GameObject* FindUnder(GameObject* o, const std::string& name) {
        if (o->name() == name)
            return o;
        for (int i = 0; i < o->transform().childCount(); ++i) {
            if (GameObject* found = FindUnder(&o->transform().GetChild(i)->gameObject(), name))
                return found;
        }
        return nullptr;
    }
};

// The driven car's model: its rear wheel, as the frame view draws it, rolls by the distance
// the wheel travels over its radius; the brake lights light while the player brakes; the nitro
// flame starts at the exhaust.
TEST(CarModel, WheelsRollByDistanceOverRadiusInTheFrameViewAndTheLightsFollowTheBrake) {
    PlayedLevel level("career", 1);
    ASSERT_TRUE(level.vehicle && level.vehicle->canControl);
    auto* rig = level.car->GetComponent<game::CarModelRig>();
    ASSERT_NE(rig, nullptr);
    GameObject* wheel = &rig->wheelModels[platform::VehicleController::RearLeft]->gameObject();
    const float radius = level.vehicle->wheels[platform::VehicleController::RearLeft]->radius;
    auto roll = [&](const MeshInstance& m) {
        const glm::quat pose = glm::quat_cast(glm::mat3(m.model));
        const glm::quat local = glm::inverse(level.car->transform().rotation()) * pose;
        return 2.0f * std::atan2(local.x, local.w);
    };
    const MeshInstance* drawn = Drawn(View(level.scene), wheel);
    ASSERT_NE(drawn, nullptr);
    float last = roll(*drawn);
    glm::vec3 at = glm::vec3(drawn->model[3]);
    float rolled = 0.0f, distance = 0.0f;
    for (int i = 0; i < 90; ++i) {
        level.scene.Frame(1.0f / 60.0f);
        drawn = Drawn(View(level.scene), wheel);
        ASSERT_NE(drawn, nullptr) << "frame " << i;
        const float now = roll(*drawn);
        rolled += std::remainder(now - last, 2.0f * glm::pi<float>());
        last = now;
        const glm::vec3 moved = glm::vec3(drawn->model[3]) - at;
        distance += glm::dot(moved, level.car->transform().forward());
        at = glm::vec3(drawn->model[3]);
    }
    ASSERT_GT(distance, 3.0f);
    EXPECT_NEAR(rolled, distance / radius, 0.05f * distance / radius);

    // The flame object sits where the model's exhaust is.
    GameObject* flame = PlayedLevel::FindUnder(level.car, "BlueJetFlame2");
    GameObject* exhaust = PlayedLevel::FindUnder(level.car, "Exhaust");
    ASSERT_TRUE(flame && exhaust);
    EXPECT_LT(glm::distance(flame->transform().position(), exhaust->transform().position()), 1e-3f);

    // The player's brake lights the lamps past their dim colour.
    ASSERT_NE(rig->brakeLights, nullptr);
    EXPECT_FLOAT_EQ(rig->brakeLights->material.color.r, game::CarModelRig::kBrakeOff);
    level.vehicle->useControlScheme = false;
    level.vehicle->throttleInput = 0.0f;
    level.vehicle->brakeInput = 1.0f;
    level.scene.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig->brakeLights->material.color.r, game::CarModelRig::kBrakeOn);
}

// Hurdles are drawn as crates, and a piece the level names a model for is drawn with it; both
// keep the collider of their box.
TEST(PieceModels, HurdlesAreCratesAndALevelMayNameAModelForAPiece) {
    TestScene scene;
    std::string error;
    ASSERT_TRUE(game::PrepareLevelStart({"special", 1, "", false}, &error)) << error;
    game::LevelFile& played = game::GameContent::Instance().levels.at(36);
    played.pieces[0].model = "cone";
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("GamePlay");
    scene.Frame();
    struct Drawing {
        const char* object;
        const char* model;
        const char* node;  // the model's one node
    };
    for (const Drawing& d :
         {Drawing{"Hurdle1", "crate", "Crate"}, Drawing{"Piece0", "cone", "Cone"}}) {
        SCOPED_TRACE(d.object);
        GameObject* o = GameObject::Find(d.object);
        ASSERT_NE(o, nullptr);
        EXPECT_FALSE(o->GetComponent<platform::MeshRenderer>()->enabled);
        EXPECT_NE(o->GetComponent<platform::Collider>(), nullptr);
        GameObject* part = PlayedLevel::FindUnder(o, d.node);
        ASSERT_NE(part, nullptr);
        auto shipped = game::models::Find(d.model);
        ASSERT_TRUE(shipped);
        EXPECT_EQ(part->GetComponent<platform::MeshRenderer>()->mesh, shipped->meshes[0].mesh);
        EXPECT_NE(Drawn(View(scene), part), nullptr);
    }
}

// Both menus show the chosen car as its model (general meshes where it stands, no box), and the
// car selection shows another model for each car.
TEST(CarModel, TheMenusShowTheCarsModels) {
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("MainMenu");
    scene.Frame();
    ASSERT_NE(GameObject::Find("MainMenu"), nullptr);
    const platform::FrameView& view = View(scene);
    EXPECT_FALSE(view.generalMeshes.empty());
    EXPECT_TRUE(view.instances(platform::MeshShape::Box).empty());
    EXPECT_TRUE(view.instances(platform::MeshShape::Cylinder).empty());

    platform::SceneManager::LoadScene("PlayerSelection");
    scene.Frame();
    auto* screen =
        GameObject::Find("PlayerSelectionController")->GetComponent<game::KVT_PlayerSelection>();
    std::set<std::set<const platform::Mesh*>> shown;
    for (std::size_t car = 0; car < screen->Players.size(); ++car) {
        screen->current = static_cast<int>(car);
        screen->GetPlayerInfo();
        scene.Frame();
        const platform::FrameView& v = View(scene);
        EXPECT_TRUE(v.instances(platform::MeshShape::Box).empty()) << car;
        std::set<const platform::Mesh*> meshes;
        for (const MeshInstance& m : v.generalMeshes)
            meshes.insert(m.mesh);
        EXPECT_EQ(meshes.size(), 4u) << car;  // body, brake lights, left and right wheels
        shown.insert(meshes);
    }
    EXPECT_EQ(shown.size(), screen->Players.size());
}

// A car model that is not a model and a coin model that is missing: each is warned about once,
// naming the file, and drawn as the boxes and cylinders of old; the rest keep their models.
TEST(CarModel, ABrokenOrMissingModelLeavesThePrimitiveLookWithOneWarning) {
    TestScene scene;
    const std::string dir = platform::PathJoin(scene.dataPath(), "content");
    std::filesystem::copy(STUNTYARD_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    const std::string broken = platform::PathJoin(dir, "models/car_runabout.glb");
    ASSERT_TRUE(platform::WriteFileAtomic(broken, "glTF but not really").ok);
    std::filesystem::remove(platform::PathJoin(dir, "models/coin.glb"));
    ::setenv("STUNTYARD_CONTENT_DIR", dir.c_str(), 1);
    game::RegisterGameScenes(scene.engine().scenes());
    std::string error;
    EXPECT_TRUE(game::PrepareLevelStart({"career", 3, "", true}, &error)) << error;
    game::GameManager::Instance().CurrentPlayer = 0;
    platform::SceneManager::LoadScene("GamePlay");
    scene.Step(8.0f);
    ::setenv("STUNTYARD_CONTENT_DIR", STUNTYARD_CONTENT_DIR, 1);

    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, "Model " + broken + " refused: "),
              1);
    EXPECT_EQ(
        scene.CountLogPrefix(platform::LogLevel::Warning,
                             "Model " + platform::PathJoin(dir, "models/coin.glb") + " refused: "),
        1);
    GameObject* car = GameObject::Find("Car0");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->GetComponent<game::CarModelRig>(), nullptr);
    EXPECT_NE(PlayedLevel::FindUnder(car, "Cabin"), nullptr);
    const platform::FrameView& view = View(scene);
    EXPECT_FALSE(view.instances(platform::MeshShape::Cylinder).empty());  // coins and tyres
    EXPECT_FALSE(view.generalMeshes.empty());  // the arch, the gate and the others still
}

}  // namespace
