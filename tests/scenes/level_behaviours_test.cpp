/*
 * Loads the real GamePlay scene for a chosen level and checks that the cars carry their levelling
 * component and that the chase camera picks up the player's car after the intro. The fixture
 * prepares the start request, registers the scenes, loads one and runs a frame; its helpers then
 * find the manager by tag or step frames until an outcome is decided.
 */
#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "gameplay/angle_adjust.h"
#include "gameplay/camera_follow.h"
#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"
#include "scenes/game_scenes.h"
#include "scenes/level_start.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace {

using platform::GameObject;

// The shipped gameplay scene for one level of a track, loaded the way a direct start loads it.
struct ShippedLevel {
    testing_support::TestScene scene;

    ShippedLevel(const std::string& mode, int level, bool autopilot = false) {
        game::LevelStartRequest request;
        request.mode = mode;
        request.level = level;
        request.autopilot = autopilot;
        std::string error;
        // ASSERT macros return from the function and so cannot be used in a constructor; a refused
        // request is reported with its message and the load still goes ahead.
        EXPECT_TRUE(game::PrepareLevelStart(request, &error)) << error;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(1.0f / 60.0f);
    }
    game::GamePlayManager* Director() {
        GameObject* holder = GameObject::FindWithTag("GameController");
        return holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    }
    // Frames until the outcome is decided, at most `seconds`.
    game::LevelOutcome Drive(float seconds) {
        // The outcome is read before each frame, so one already decided costs no frame; when time
        // runs out, the caller may get an outcome that is still undecided.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            if (game::ReadLevelOutcome().decided)
                break;
            scene.Frame(1.0f / 60.0f);
        }
        return game::ReadLevelOutcome();
    }
};

TEST(ShippedGamePlay, EveryCarHoldsItselfLevelAndTheChaseCameraTakesOverAfterTheIntro) {
    ShippedLevel level("career", 1);
    game::GamePlayManager* director = level.Director();
    ASSERT_NE(director, nullptr);
    for (GameObject* car : director->cars)
        EXPECT_NE(car->GetComponent<game::AngleAdjust>(), nullptr) << car->name();

    GameObject* chase = GameObject::Find("ChaseCamera");
    EXPECT_EQ(chase, nullptr);  // hidden during the intro cut scene
    // Find gave null while the camera was hidden, so it is looked up again after the intro.
    level.scene.Step(10.0f, 1.0f / 60.0f);
    chase = GameObject::Find("ChaseCamera");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(director->PlayerCar, nullptr);
    auto* follow = chase->GetComponent<game::CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target, &director->PlayerCar->transform());
    EXPECT_NE(chase->GetComponent<platform::Camera>(), nullptr);
    const glm::vec3 toCar =
        director->PlayerCar->transform().position() - chase->transform().position();
    EXPECT_LT(glm::length(toCar), 15.0f);
    // For unit vectors, a dot product above 0.9 puts the car within about 26 degrees of the
    // camera's forward axis.
    EXPECT_GT(glm::dot(chase->transform().forward(), glm::normalize(toCar)), 0.9f);
}

}  // namespace
