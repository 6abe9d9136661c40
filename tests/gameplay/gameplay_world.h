#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gameplay/car_collision.h"
#include "gameplay/count_down.h"
#include "gameplay/game_play_manager.h"
#include "level/kvt_game_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_camera.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"
#include "support/test_scene.h"

namespace gameplay_test {

// Surfaces a landing counts on.
constexpr int kGroundLayer = 11;

// A small gameplay scene on real physics: a flat ground on layer 11, one car with its vehicle
// controller on four wheels, and the controller object tagged "GameController" with the level
// controller, the director, the countdown and the director's audio source. One short cut scene
// without a car holder unless a test authors others. Everything is made inside a build scope,
// so the test can change any authored field before Start().
class GameplayWorld {
  public:
    // Clips, skies and the like are authored content that the scene points at.
    std::deque<platform::AudioClip> clips;
    std::array<platform::Sky, 6> skies;

    testing_support::TestScene scene;
    platform::GameObject* ground = nullptr;

    platform::GameObject* car = nullptr;
    platform::RigidBody* body = nullptr;
    platform::VehicleController* vehicle = nullptr;
    game::CarCollision* rules = nullptr;
    platform::AudioSource* carSound = nullptr;

    platform::GameObject* holder = nullptr;
    game::KVT_GameController* controller = nullptr;
    game::GamePlayManager* director = nullptr;
    game::CountDown* countDown = nullptr;
    platform::AudioSource* speaker = nullptr;

    platform::GameObject* camera = nullptr;
    platform::VehicleCamera* vehicleCamera = nullptr;
    platform::GameObject* cutScene = nullptr;

    // Nitro effects; the bar starts empty and filling, its buttons not interactable.
    platform::AudioSource* nosSound = nullptr;
    platform::ParticleSystem* screenParticle = nullptr;

    // The revive dialog: a body whose children are the message and the two controls that need
    // a video. Both dialogs start hidden.
    platform::GameObject* reviveDialog = nullptr;
    platform::Text* reviveMessage = nullptr;
    platform::GameObject* watchButton = nullptr;
    platform::GameObject* cancelButton = nullptr;
    platform::GameObject* failedDialog = nullptr;

    explicit GameplayWorld(platform::EngineConfig config = {}) : scene(config) {
        game::GameManager::Instance().CurrentPlayer = 0;
        scene.engine().BeginBuild();
        MakeGround();
        MakeCar();
        MakeController();
    }

    const platform::AudioClip* Clip(std::string name) {
        clips.push_back({std::move(name), 1.0f});
        return &clips.back();
    }

    // Ends the build (Awake) and runs the start-up frame (Start).
    void Start() {
        scene.engine().EndBuild();
        scene.Frame(kFrame);
    }
    // Start, then past the cut scene and the countdown: the car answers to the player.
    void StartDriving() {
        Start();
        Step(kIntroSeconds + 5.0f + 0.25f);
    }

    static constexpr float kIntroSeconds = 0.125f;

    // Frames of 1/64 s add up exactly, so waits of whole and binary-fraction seconds end on a
    // known frame.
    static constexpr float kFrame = 1.0f / 64.0f;
    void Step(float seconds) { scene.Step(seconds, kFrame); }
    void Frame() { scene.Frame(kFrame); }
    // Frames until `done` holds, at most `limitSeconds`; whether it came.
    bool StepUntil(const std::function<bool()>& done, float limitSeconds) {
        for (float t = 0.0f; t < limitSeconds; t += kFrame) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

    // A static box; a trigger volume when `trigger`.
    platform::GameObject* Box(std::string name, std::string tag, glm::vec3 position, glm::vec3 size,
                              bool trigger, platform::GameObject* parent = nullptr) {
        platform::GameObject* o = scene.Make(std::move(name), parent, std::move(tag));
        o->transform().SetPosition(position);
        auto* collider = o->AddComponent<platform::BoxCollider>();
        collider->size = size;
        collider->isTrigger = trigger;
        return o;
    }

    // Puts the car at rest at `position`, facing +Z.
    void Teleport(glm::vec3 position) {
        car->transform().SetPosition(position);
        car->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }

    // Full throttle straight ahead, by script rather than the on-screen controls.
    void Throttle(float amount) {
        vehicle->useControlScheme = false;
        vehicle->throttleInput = amount;
        vehicle->brakeInput = 0.0f;
        vehicle->steerInput = 0.0f;
    }

  private:
    void MakeGround() {
        ground = Box("Ground", "", {0.0f, -0.5f, 0.0f}, {400.0f, 1.0f, 400.0f}, false);
        ground->SetLayer(kGroundLayer);
    }

    void MakeCar() {
        car = scene.Make("Car", nullptr, "Player");
        car->transform().SetPosition({0.0f, 1.0f, 0.0f});
        auto* shell = car->AddComponent<platform::BoxCollider>();
        shell->size = {1.8f, 0.6f, 4.0f};
        body = car->AddComponent<platform::RigidBody>();
        body->mass = 1200.0f;
        carSound = car->AddComponent<platform::AudioSource>();
        vehicle = car->AddComponent<platform::VehicleController>();
        vehicle->canControl = false;  // as the gameplay scene authors its cars
        const std::array<glm::vec3, 4> mounts = {
            glm::vec3(-0.8f, 0.0f, 1.3f), glm::vec3(0.8f, 0.0f, 1.3f),
            glm::vec3(-0.8f, 0.0f, -1.3f), glm::vec3(0.8f, 0.0f, -1.3f)};
        for (int i = 0; i < 4; ++i) {
            platform::GameObject* wheel = scene.Make("Wheel" + std::to_string(i), car);
            wheel->transform().SetLocalPosition(mounts[static_cast<std::size_t>(i)]);
            vehicle->wheels[static_cast<std::size_t>(i)] =
                wheel->AddComponent<platform::WheelCollider>();
        }
        rules = car->AddComponent<game::CarCollision>();
        rules->spawnPos = {0.0f, 1.0f, 0.0f};
        rules->distance = 1.5f;
        rules->jumpSounds = {Clip("jump0"), Clip("jump1")};
    }

    void MakeController() {
        camera = scene.Make("RCCCamera");
        vehicleCamera = camera->AddComponent<platform::VehicleCamera>();

        holder = scene.Make("GameController", nullptr, "GameController");
        controller = holder->AddComponent<game::KVT_GameController>();
        game::Level_Data level;
        level.LevelObject = scene.Make("Level1");
        level.Objectives.push_back({nullptr, "Reach the finish"});
        controller->Levels.push_back(level);

        director = holder->AddComponent<game::GamePlayManager>();
        countDown = holder->AddComponent<game::CountDown>();
        speaker = holder->AddComponent<platform::AudioSource>();

        director->cars = {car};
        rules->GP = director;
        director->rccCam = camera;
        director->CPSound = Clip("checkpoint");
        director->coinSound = Clip("coin");
        for (std::size_t i = 0; i < skies.size(); ++i)
            skies[i].name = "sky" + std::to_string(i);
        for (const platform::Sky& sky : skies)
            director->skyBoxes.push_back(&sky);
        director->envSounds = {Clip("env0"), Clip("env1"), Clip("env2"), Clip("env3")};
        for (int i = 0; i < 5; ++i)
            director->radioSounds.push_back(Clip("radio" + std::to_string(i)));
        director->radioSource = scene.Add<platform::AudioSource>("Radio");
        director->reviveText = scene.Add<platform::Text>("ReviveText");
        director->reviveBtn = scene.Make("ReviveButton");
        director->reviveBtn->AddComponent<platform::Button>();
        platform::GameObject* barGroup = scene.Make("NitroBarGroup");
        barGroup->SetActive(false);
        director->nitroBar = scene.Make("NitroBar", barGroup)->AddComponent<platform::Image>();
        director->nitroBar->SetFillAmount(0.0f);
        for (int i = 0; i < 2; ++i) {
            platform::GameObject* button = scene.Make("NitroButton" + std::to_string(i));
            button->AddComponent<platform::Image>();
            button->AddComponent<platform::Button>()->interactable = false;
            button->SetActive(false);
            director->nitroBtn.push_back(button);
        }
        for (auto [field, name] : {std::pair{&director->light, "Light"},
                                   {&director->startScene, "StartScene"},
                                   {&director->rccCanvas, "RCCCanvas"},
                                   {&director->radioBtn, "RadioButton"}}) {
            *field = scene.Make(name);
            (*field)->SetActive(name == std::string("RadioButton"));
        }
        director->fillNitro = true;
        director->useNitro = false;
        director->fillVal = 0.25f;
        director->fillValMegaRamp = 0.5f;
        director->downVal = 0.5f;
        director->force = 10.0f;
        director->NosSound = scene.Make("NosSound");
        nosSound = director->NosSound->AddComponent<platform::AudioSource>();
        nosSound->clip = Clip("nos");
        director->screenParticle = scene.Make("ScreenParticle");
        screenParticle = director->screenParticle->AddComponent<platform::ParticleSystem>();

        director->NA = "No video available";
        game::Game_Dialogues& dialogs = controller->Game_Elements;
        reviveDialog = scene.Make("ReviveLevel");
        platform::GameObject* content = scene.Make("Body", reviveDialog);
        reviveMessage = scene.Add<platform::Text>("Message", content);
        reviveMessage->text = "Watch a video to drive on?";
        watchButton = scene.Make("Watch", content);
        watchButton->AddComponent<platform::Button>();
        cancelButton = scene.Make("Cancel", content);
        cancelButton->AddComponent<platform::Button>();
        reviveDialog->SetActive(false);
        dialogs.ReviveLevel = reviveDialog;
        failedDialog = scene.Make("LevelFailed");
        failedDialog->SetActive(false);
        dialogs.LevelFailed = failedDialog;

        cutScene = scene.Make("CutScene0");
        cutScene->SetActive(false);
        director->CutScenes = {cutScene};
        director->sceneTime = {kIntroSeconds};

        for (int i = 0; i < 4; ++i) {
            platform::GameObject* display = scene.Make("Count" + std::to_string(i));
            display->AddComponent<platform::Animator>()->enabled = false;
            countDown->countDown.push_back(display);
            countDown->sound.push_back(Clip("count" + std::to_string(i)));
        }
    }
};

}  // namespace gameplay_test
