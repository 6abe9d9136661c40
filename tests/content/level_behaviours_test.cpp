#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "gameplay/angle_adjust.h"
#include "gameplay/camera_follow.h"
#include "gameplay/dont_destroy.h"
#include "gameplay/game_play_manager.h"
#include "gameplay/game_tutorial.h"
#include "gameplay/magnet_effect.h"
#include "gameplay/prop_animation.h"
#include "gameplay/props_work.h"
#include "gameplay/rotate_cam.h"
#include "gameplay/scroll_texture.h"
#include "level/kvt_game_controller.h"
#include "level/level_outcome.h"
#include "platform/core/animator.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/frame_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdk/placement_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "runs/level_start.h"
#include "services/kvt_cross_promotion.h"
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
        EXPECT_TRUE(game::PrepareLevelStart(request, &error)) << error;
        game::RegisterGameScenes(scene.engine().scenes());
        platform::SceneManager::LoadScene("GamePlay");
        scene.Frame(1.0f / 60.0f);
    }
    game::GamePlayManager* Director() {
        GameObject* holder = GameObject::FindWithTag("GameController");
        return holder ? holder->GetComponent<game::GamePlayManager>() : nullptr;
    }
    // Frames until `done` holds, at most `seconds`; whether it came.
    template <typename Done>
    bool StepUntil(Done done, float seconds) {
        for (float t = 0.0f; t < seconds && !done(); t += 1.0f / 60.0f)
            scene.Frame(1.0f / 60.0f);
        return done();
    }
    // Frames until the outcome is decided, at most `seconds`.
    game::LevelOutcome Drive(float seconds) {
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
    // The renderer looks through the intro's own camera meanwhile.
    GameObject* intro = nullptr;
    for (int i = 1; i <= 4 && !intro; ++i)
        intro = GameObject::Find("CutScene" + std::to_string(i));
    ASSERT_NE(intro, nullptr);
    const platform::FrameView* view = &level.scene.engine().UpdateFrameView({1280.0f, 720.0f});
    ASSERT_TRUE(view->camera.present);
    EXPECT_EQ(view->camera.position, intro->transform().Find("Camera")->position());
    level.scene.Step(10.0f, 1.0f / 60.0f);
    chase = GameObject::Find("ChaseCamera");
    ASSERT_NE(chase, nullptr);
    ASSERT_NE(director->PlayerCar, nullptr);
    auto* follow = chase->GetComponent<game::CameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->target, &director->PlayerCar->transform());
    EXPECT_TRUE(chase->GetComponent<platform::Camera>()->enabled);
    view = &level.scene.engine().UpdateFrameView({1280.0f, 720.0f});
    ASSERT_TRUE(view->camera.present);
    EXPECT_EQ(view->camera.position, chase->transform().position());
    // The only camera on during play.
    int camerasOn = 0;
    for (GameObject* root : {GameObject::Find("RCCCamera"), chase, GameObject::Find("CutScene1")}) {
        if (!root)
            continue;
        if (auto* lens = root->GetComponentInChildren<platform::Camera>())
            camerasOn += lens->enabled ? 1 : 0;
    }
    EXPECT_EQ(camerasOn, 1);
    const glm::vec3 toCar =
        director->PlayerCar->transform().position() - chase->transform().position();
    EXPECT_LT(glm::length(toCar), 15.0f);
    EXPECT_GT(glm::dot(chase->transform().forward(), glm::normalize(toCar)), 0.9f);
}

// The first career level teaches the controls: the autopilot, driving the route, carries out
// each step in turn inside its trigger volume while its message is open, and the tutorial's
// objective is reported 3 s after the last step, which arms the finish.
TEST(ShippedGamePlay, TheFirstCareerLevelIsATutorialWhoseStepsTheAutopilotDrivesThrough) {
    const game::LevelFile* file = nullptr;
    ShippedLevel level("career", 1, /*autopilot=*/true);
    file = game::GameContent::Instance().Level(1);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->tutorial.has_value());
    const int steps = static_cast<int>(file->tutorial->steps.size());
    EXPECT_GE(steps, 5);
    GameObject* holder = GameObject::Find("Tutorial");
    ASSERT_NE(holder, nullptr);
    auto* tutorial = holder->GetComponent<game::GameTutorial>();

    // Game seconds at which each step was taken, and at which the tutorial's objective was done.
    std::vector<float> taken;
    float objectiveAt = -1.0f;
    const int objectivesAtStart = game::GameManager::Instance().Objectives;
    EXPECT_EQ(objectivesAtStart, 2);
    int expected = tutorial->x;
    for (float t = 0.0f; t < 150.0f && !game::ReadLevelOutcome().decided; t += 1.0f / 60.0f) {
        level.scene.Frame(1.0f / 60.0f);
        if (tutorial->x != expected) {
            EXPECT_EQ(tutorial->x, expected + 1) << "a step was skipped";
            expected = tutorial->x;
            taken.push_back(platform::Time::time());
        }
        if (objectiveAt < 0.0f && game::GameManager::Instance().Objectives < objectivesAtStart)
            objectiveAt = platform::Time::time();
    }
    ASSERT_EQ(static_cast<int>(taken.size()), steps);
    for (int i = 1; i < steps; ++i)
        EXPECT_GE(taken[i] - taken[i - 1], game::GameTutorial::kPauseSeconds) << "step " << i + 1;
    EXPECT_NEAR(objectiveAt - taken.back(), game::GameTutorial::kPauseSeconds, 0.05f);
    const game::LevelOutcome outcome = game::ReadLevelOutcome();
    EXPECT_TRUE(outcome.decided && outcome.won);
}

// The free yard: a count-up clock on the HUD, magnet coins that come to the car, a hammer and a
// windmill moving at their animation speed.
// A level opened straight from the command line skips the splash, which starts the ad services
// on the way through the menus; the revive video must be on offer all the same, and once it
// has been watched nothing on the HUD says the level is still lost.
TEST(ShippedGamePlay, ALevelLostByTheClockAfterADirectStartIsRevivedByAVideo) {
    ShippedLevel level("career", 2);
    auto* controller =
        GameObject::FindWithTag("GameController")->GetComponent<game::KVT_GameController>();
    ASSERT_NE(controller, nullptr);
    level.scene.Step(8.0f, 1.0f / 60.0f);  // past the intro and the countdown
    controller->LevelTime = 2.0f;
    game::Game_Dialogues& ui = controller->Game_Elements;
    ASSERT_TRUE(level.StepUntil([&] { return ui.ReviveLevel->activeSelf(); }, 5.0f));
    EXPECT_TRUE(ui.ReasonObject->activeSelf());
    EXPECT_EQ(ui.GameOverText->text, "Time's up!");

    platform::PlacementAds::Current().config.showSeconds = 0.5f;
    level.Director()->Yes();
    ASSERT_TRUE(level.StepUntil([&] { return !ui.ReviveLevel->activeSelf(); }, 3.0f));
    level.scene.Step(2.0f, 1.0f / 60.0f);
    EXPECT_FALSE(ui.LevelFailed->activeSelf());
    EXPECT_FALSE(game::GameManager::Instance().GameStatus.has_value());
    EXPECT_FALSE(ui.ReasonObject->activeSelf());
    EXPECT_FALSE(ui.Timer->activeSelf());
}

// The back key (Escape) pauses a level in play and resumes it.
TEST(ShippedGamePlay, TheBackKeyPausesAndResumesTheLevel) {
    ShippedLevel level("career", 2);
    auto* controller =
        GameObject::FindWithTag("GameController")->GetComponent<game::KVT_GameController>();
    level.scene.Step(8.0f, 1.0f / 60.0f);
    auto press = [&] {
        platform::Input::SetKey(platform::KeyCode::Escape, true);
        level.scene.Frame(1.0f / 60.0f);
        platform::Input::SetKey(platform::KeyCode::Escape, false);
        level.scene.Frame(1.0f / 60.0f);
    };
    press();
    EXPECT_TRUE(controller->Game_Elements.PauseMenu->activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    press();
    EXPECT_FALSE(controller->Game_Elements.PauseMenu->activeSelf());
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

TEST(ShippedGamePlay, TheFreeYardHasItsClockMagnetCoinsAndMovingProps) {
    ShippedLevel level("free", 1, /*autopilot=*/true);
    GameObject* clock = GameObject::Find("CountUp");
    ASSERT_NE(clock, nullptr);
    std::vector<GameObject*> magnets;
    for (GameObject* coin : GameObject::FindGameObjectsWithTag("Coin")) {
        if (coin->GetComponent<game::MagnetEffect>())
            magnets.push_back(coin);
    }
    EXPECT_TRUE(magnets.empty());  // they appear with the car, once play starts
    level.scene.Step(8.0f, 1.0f / 60.0f);
    for (GameObject* coin : GameObject::FindGameObjectsWithTag("Coin")) {
        if (coin->GetComponent<game::MagnetEffect>())
            magnets.push_back(coin);
    }
    EXPECT_EQ(magnets.size(), game::GameContent::Instance().Level(96)->magnetCoins.size());

    for (const char* name : {"Windmill1", "Hammer2"}) {
        SCOPED_TRACE(name);
        GameObject* prop = GameObject::Find(name);
        ASSERT_NE(prop, nullptr);
        ASSERT_NE(prop->GetComponent<game::PropsWork>(), nullptr);
        EXPECT_EQ(prop->GetComponent<platform::Animator>()->speed,
                  prop->GetComponent<game::PropsWork>()->animSpeed);
        EXPECT_NE(prop->GetComponent<game::PropAnimation>(), nullptr);
    }
    const game::LevelOutcome outcome = level.Drive(60.0f);
    EXPECT_TRUE(outcome.decided && outcome.won);
    for (GameObject* coin : magnets)
        EXPECT_FALSE(coin->activeSelf()) << coin->name() << " was not collected";
    const std::string shown = clock->GetComponent<platform::Text>()->text;
    EXPECT_NE(shown, "0h:0m:0s");
    EXPECT_EQ(shown.rfind("0h:0m:", 0), 0u) << shown;
}

TEST(ShippedGamePlay, WaterFlows) {
    ShippedLevel level("career", 3);
    std::vector<platform::MeshRenderer*> water;
    for (GameObject* fail : GameObject::FindGameObjectsWithTag("GameFail")) {
        if (fail->GetComponent<game::ScrollTexture>())
            water.push_back(fail->GetComponent<platform::MeshRenderer>());
    }
    ASSERT_FALSE(water.empty());
    level.scene.Step(2.0f, 1.0f / 60.0f);
    for (platform::MeshRenderer* surface : water)
        EXPECT_LT(surface->material.GetTextureOffset("_MainTex").y, -0.5f);
    // What the renderer is handed: a scrolling box with that offset.
    const platform::FrameView& view = level.scene.engine().UpdateFrameView({1280.0f, 720.0f});
    int scrolling = 0;
    for (const platform::MeshInstance& box : view.instances(platform::MeshShape::Box))
        scrolling += box.textured && box.textureOffset.y < -0.5f ? 1 : 0;
    EXPECT_EQ(scrolling, static_cast<int>(water.size()));
}

// Circles the car display for a second of game time; the camera keeps its distance from the
// display and keeps facing it.
void ExpectOrbitsTheCarDisplay(testing_support::TestScene& scene) {
    GameObject* camera = GameObject::Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    auto* orbit = camera->GetComponent<game::RotateCam>();
    ASSERT_NE(orbit, nullptr);
    ASSERT_NE(orbit->target, nullptr);
    EXPECT_EQ(orbit->target->gameObject().name(), "Turntable");
    const glm::vec3 before = camera->transform().position();
    const float radius = glm::length(before - orbit->target->position());
    scene.Step(1.0f, 1.0f / 64.0f);
    const glm::vec3 after = camera->transform().position();
    EXPECT_GT(glm::length(after - before), 0.5f);
    EXPECT_NEAR(glm::length(after - orbit->target->position()), radius, 1e-3f);
    EXPECT_GT(
        glm::dot(camera->transform().forward(), glm::normalize(orbit->target->position() - after)),
        0.95f);
}

// The main menu and the car selection: the menu music keeps itself alive into the car
// selection, both screens circle the car on show, and the menu's promotion banner shows the
// first game a second in and opens its store page.
TEST(ShippedMenuScreens, KeepTheMusicOrbitTheCarAndPromoteOtherGames) {
    testing_support::TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    platform::SceneManager::LoadScene("MainMenu");
    scene.Frame(1.0f / 64.0f);

    GameObject* music = GameObject::Find("MainMenu-SFX");
    ASSERT_NE(music, nullptr);
    EXPECT_NE(music->GetComponent<game::DontDestroy>(), nullptr);
    ExpectOrbitsTheCarDisplay(scene);

    const std::vector<game::Games>& games = game::KVT_CrossPromotion::PromoGames();
    ASSERT_FALSE(games.empty());
    GameObject* panel = GameObject::Find("PromotionPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(
        panel->transform().Find("Banner/Name")->gameObject().GetComponent<platform::Text>()->text,
        games.front().Name);
    EXPECT_TRUE(panel->GetComponent<platform::Button>()->Tap());
    ASSERT_FALSE(scene.engine().application().openedUrls.empty());
    EXPECT_EQ(scene.engine().application().openedUrls.back(),
              "market://details?id=" + games.front().BundleID);

    platform::SceneManager::LoadScene("PlayerSelection");
    scene.Frame(1.0f / 64.0f);
    EXPECT_EQ(scene.engine().activeScene().name(), "PlayerSelection");
    EXPECT_EQ(GameObject::Find("MainMenu-SFX"), music);
    ExpectOrbitsTheCarDisplay(scene);
}

}  // namespace
