#include "gameplay/game_play_manager.h"

#include <string>
#include <string_view>

#include "gameplay/car_collision.h"
#include "gameplay/count_down.h"
#include "level/kvt_game_controller.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/mobile_controls.h"
#include "platform/physics/force_mode.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/vehicle_camera.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/sdk/placement_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "session/game_manager.h"
#include "session/player_options.h"

namespace game {

namespace {

using platform::Show;

void SetMaxEngineVolume(platform::GameObject* car, float volume) {
    if (!car)
        return;
    if (auto* vehicle = car->GetComponent<platform::VehicleController>())
        vehicle->maxEngineSoundVolume = volume;
}

// Puts the car at its respawn placement (the authored start, later the last checkpoint).
void PlaceAtSpawn(platform::GameObject* car) {
    if (!car)
        return;
    if (auto* rules = car->GetComponent<CarCollision>()) {
        car->transform().SetPosition(rules->spawnPos);
        car->transform().SetRotation(rules->spawnRot);
        rules->ReleaseLandingBrake();
    }
}

void PlayParticles(platform::GameObject* holder, bool play) {
    if (!holder)
        return;
    if (auto* particles = holder->GetComponent<platform::ParticleSystem>()) {
        if (play)
            particles->Play();
        else
            particles->Stop();
    }
}

// A child that the scene data must provide; a missing one is reported and skipped.
platform::Transform* ChildAt(const platform::Transform& parent, int index, std::string_view field) {
    platform::Transform* child = parent.GetChild(index);
    if (!child)
        platform::ReportSceneDataFault(field, index, static_cast<std::size_t>(parent.childCount()));
    return child;
}

platform::AudioSource* SoundOf(platform::GameObject* holder) {
    return holder ? holder->GetComponent<platform::AudioSource>() : nullptr;
}

}  // namespace

void GamePlayManager::Awake() {
    // The menu music survives scene loads; the gameplay scene removes it, and the main menu
    // starts it again on its next visit.
    if (platform::GameObject* menuMusic = platform::GameObject::Find("MainMenu-SFX"))
        platform::GameObject::DestroyImmediate(menuMusic);
    GameManager::Instance().SessionOver = false;
}

void GamePlayManager::Start() {
    SetSky();
    StartCutScene();
    ShowSwitchStates();
}

void GamePlayManager::ShowSwitchStates() const {
    // The scheme picks only the on-screen controls (the keys and a pad drive under all three),
    // so the caption names the touch scheme rather than claiming how the car is driven.
    if (controlsCaption) {
        switch (platform::MobileControls::scheme()) {
            case platform::MobileControlScheme::TouchButtons:
                controlsCaption->text = "Touch: buttons";
                break;
            case platform::MobileControlScheme::SteeringWheel:
                controlsCaption->text = "Touch: wheel";
                break;
            case platform::MobileControlScheme::Tilt:
                controlsCaption->text = "Touch: tilt";
                break;
        }
    }
    if (radioCaption) {
        if (radioSource && radioSource->isPlaying()) {
            std::string text("Radio ");
            text += std::to_string(currentSound + 1);
            text += '/';
            text += std::to_string(radioSounds.size());
            radioCaption->text = std::move(text);
        } else {
            radioCaption->text = "Radio off";
        }
    }
}

void GamePlayManager::SetSky() {
    const GameManager& session = GameManager::Instance();
    if (!session.SpecialMode) {
        if (const platform::Sky** sky = platform::CheckedAt(skyBoxes, session.skyIndex, "skyBoxes"))
            platform::RenderSettings::SetSkybox(*sky);
        return;
    }
    if (KVT_GameController* controller = LevelController())
        platform::Log::Info(std::to_string(controller->currentLevel));
    int skyIndex = -1;
    switch (session.CurrentLevel) {
        case 36:
        case 40:
        case 41:
        case 45:
            skyIndex = 5;
            break;
        case 38:
        case 43:
            skyIndex = 4;
            break;
        case 39:  // Storm bridge: under the storm's grey clouds
            skyIndex = 3;
            break;
        case 37:
        case 42:
        case 44:
            skyIndex = 0;
            break;
        default:
            return;  // the scene's authored sky stays
    }
    if (const platform::Sky** sky = platform::CheckedAt(skyBoxes, skyIndex, "skyBoxes"))
        platform::RenderSettings::SetSkybox(*sky);
}

void GamePlayManager::StartCutScene() {
    randIndex = platform::Random::Range(0, static_cast<int>(CutScenes.size()));
    if (platform::GameObject** scene = platform::CheckedAt(CutScenes, randIndex, "CutScenes"))
        Show(*scene, true);
    // The fourth cut scene has no car in it.
    if (randIndex != 3) {
        ChoosePlayerCar();
        parentObject = platform::GameObject::Find("Car_Parent");
        if (parentObject && PlayerCar) {
            platform::Transform& holder = parentObject->transform();
            if (platform::Transform* seat = holder.GetChild(0)) {
                PlayerCar->transform().SetPosition(seat->position());
                PlayerCar->transform().SetRotation(seat->rotation());
            }
            PlayerCar->transform().SetParent(&holder, true);
            PlayerCar->SetActive(true);
        }
    }
    StartSequence(EndCutScene());
}

platform::Sequence GamePlayManager::EndCutScene() {
    if (const float* length = platform::CheckedAt(sceneTime, randIndex, "sceneTime"))
        co_await platform::WaitGame(*length);
    if (PlayerCar)
        PlayerCar->transform().SetParent(nullptr, true);
    if (platform::GameObject** scene = platform::CheckedAt(CutScenes, randIndex, "CutScenes"))
        Show(*scene, false);
    SetCar();
    Show(rccCanvas, true);
    if (auto* countDown = GetComponent<CountDown>())
        countDown->StartCounter();
    StartGame();
}

void GamePlayManager::ChoosePlayerCar() {
    const int player = GameManager::Instance().CurrentPlayer;
    if (platform::GameObject** car = platform::CheckedAt(cars, player, "cars"))
        PlayerCar = *car;
    if (auto* controller = GetComponent<KVT_GameController>())
        controller->playerCar = PlayerCar;
}

void GamePlayManager::SetCar() {
    ChoosePlayerCar();
    if (!PlayerCar)
        return;
    PlaceAtSpawn(PlayerCar);
    PlayerCar->SetActive(true);
    if (rccCam) {
        if (auto* camera = rccCam->GetComponent<platform::VehicleCamera>())
            camera->SetTarget(PlayerCar);
    }
}

void GamePlayManager::StartGame() {
    const GameManager& session = GameManager::Instance();
    if (session.SpecialMode) {
        Show(radioBtn, false);
        SetSound();
    }
    Show(light, true);
    // The level controller decided about its clock at its own start-up; this write does not
    // start or stop the clock of the running level.
    if (KVT_GameController* controller = LevelController()) {
        if (Level_Data* level = platform::CheckedAt(
                controller->Levels, static_cast<long long>(session.CurrentLevel) - 1, "Levels"))
            level->isTimeBased = session.TimeTrialMode;
    }
    for (platform::GameObject* button : nitroBtn)
        Show(button, true);
    if (nitroBar) {
        if (platform::Transform* group = nitroBar->transform().parent())
            group->gameObject().SetActive(true);
    }
    // After SetSound on purpose: the special levels' ambient track and engine end up at 0.3
    // whatever SetSound chose.
    if (radioSource)
        radioSource->volume = 0.3f;
    SetMaxEngineVolume(PlayerCar, 0.3f);
    Show(startScene, true);
}

void GamePlayManager::SetSound() {
    int track = -1;
    float volume = 1.0f;
    float engineVolume = 0.3f;
    switch (GameManager::Instance().CurrentLevel) {
        case 36:
        case 41:
            track = 0;
            volume = 0.8f;
            break;
        case 37:
        case 39:
        case 42:
        case 44:
            track = 1;
            break;
        case 38:
        case 43:
            track = 2;
            engineVolume = 0.15f;
            break;
        case 40:
        case 45:
            track = 3;
            engineVolume = 0.15f;
            break;
        default:
            return;
    }
    const platform::AudioClip** clip = platform::CheckedAt(envSounds, track, "envSounds");
    if (!clip || !radioSource)
        return;
    radioSource->clip = *clip;
    radioSource->volume = volume;
    SetMaxEngineVolume(PlayerCar, engineVolume);
    radioSource->Play();
}

void GamePlayManager::ReviveChance() {
    GameManager& session = GameManager::Instance();
    if (session.Chance > 5)
        return;
    ++session.Chance;
    if (reviveText)
        reviveText->text = "Revive " + std::to_string(session.Chance) + "/6";
    if (PlayerCar) {
        if (auto* body = PlayerCar->GetComponent<platform::RigidBody>()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        PlaceAtSpawn(PlayerCar);
    }
    if (session.Chance > 5 && reviveBtn) {
        if (auto* button = reviveBtn->GetComponent<platform::Button>())
            button->interactable = false;
    }
}

void GamePlayManager::ControlSwitch() {
    GameManager& session = GameManager::Instance();
    // buttonControl is not consulted: steerControl decides first, then tiltControl.
    if (!session.steerControl && !session.tiltControl) {
        session.steerControl = true;
        session.tiltControl = false;
        session.buttonControl = false;
        platform::MobileControls::SetScheme(platform::MobileControlScheme::SteeringWheel);
    } else if (session.steerControl) {
        session.steerControl = false;
        session.tiltControl = true;
        session.buttonControl = false;
        platform::MobileControls::SetScheme(platform::MobileControlScheme::Tilt);
    } else {
        session.steerControl = false;
        session.tiltControl = false;
        session.buttonControl = true;
        platform::MobileControls::SetScheme(platform::MobileControlScheme::TouchButtons);
    }
    ShowSwitchStates();
    // Kept for the next start, as the options screen keeps it.
    PlayerOptions::Current().StoreSession();
}

void GamePlayManager::RadioSound() {
    if (!radioSource)
        return;
    radioSource->Stop();
    currentSound = currentSound >= 4 ? 0 : currentSound + 1;
    if (const platform::AudioClip** clip =
            platform::CheckedAt(radioSounds, currentSound, "radioSounds"))
        radioSource->clip = *clip;
    radioSource->Play();
    ShowSwitchStates();
}

void GamePlayManager::cutSceneEnd() {
    if (!rccCam)
        return;
    platform::Transform* rig = rccCam->transform().GetChild(0);
    platform::Transform* lens = rig ? rig->GetChild(0) : nullptr;
    if (!lens)
        return;
    if (auto* camera = lens->gameObject().GetComponent<platform::Camera>())
        camera->enabled = true;
}

void GamePlayManager::Update() {
    if (!nitroBar)
        return;
    // The full and empty tests are exact: the bar clamps every change to [0, 1].
    if (fillNitro) {
        if (CarSpeedKmh() > 2.0f) {
            const float rate = GameManager::Instance().MegamRampMode ? fillValMegaRamp : fillVal;
            nitroBar->SetFillAmount(nitroBar->fillAmount() + rate * platform::Time::deltaTime());
        }
        // Also when the car stands: a pickup may have filled the bar.
        if (nitroBar->fillAmount() == 1.0f) {
            SetNitroButtons(true);
            fillNitro = false;
        }
    } else if (useNitro) {
        nitroBar->SetFillAmount(nitroBar->fillAmount() - downVal * platform::Time::deltaTime());
        if (nitroBar->fillAmount() == 0.0f) {
            useNitro = false;
            PlayParticles(particleFlame, false);
            PlayParticles(screenParticle, false);
            SetNitroButtons(false);
            if (platform::AudioSource* sound = SoundOf(NosSound))
                sound->Stop();
            fillNitro = true;
        }
    }
}

void GamePlayManager::NOS() {
    if (!PlayerCar || CarSpeedKmh() <= 2.0f)
        return;
    useNitro = true;
    if (platform::AudioSource* sound = SoundOf(NosSound))
        sound->Play();
    // One kick per press: the velocity grows by `force` m/s along the nose, and nothing pushes
    // while the bar drains.
    if (auto* body = PlayerCar->GetComponent<platform::RigidBody>()) {
        body->AddForce(PlayerCar->transform().forward() * (force * body->mass),
                       platform::ForceMode::Impulse);
    }
    particleFlame = platform::GameObject::Find("BlueJetFlame2");
    PlayParticles(particleFlame, true);
    PlayParticles(screenParticle, true);
    SetNitroButtons(false);
}

float GamePlayManager::CarSpeedKmh() const {
    if (!PlayerCar)
        return 0.0f;
    auto* vehicle = PlayerCar->GetComponent<platform::VehicleController>();
    return vehicle ? vehicle->speed() : 0.0f;
}

void GamePlayManager::SetNitroButtons(bool interactable) {
    for (platform::GameObject* holder : nitroBtn) {
        if (!holder)
            continue;
        if (auto* button = holder->GetComponent<platform::Button>())
            button->interactable = interactable;
        if (auto* picture = holder->GetComponent<platform::Image>())
            picture->color = interactable ? nitroReadyColor : nitroWaitColor;
    }
}

platform::Text* GamePlayManager::ReviveMessage() const {
    KVT_GameController* controller = LevelController();
    platform::GameObject* dialog = controller ? controller->Game_Elements.ReviveLevel : nullptr;
    platform::Transform* content =
        dialog ? ChildAt(dialog->transform(), 0, "ReviveLevel") : nullptr;
    platform::Transform* message = content ? ChildAt(*content, 0, "ReviveLevel body") : nullptr;
    return message ? message->gameObject().GetComponent<platform::Text>() : nullptr;
}

void GamePlayManager::ShowReviveControls(bool shown) const {
    KVT_GameController* controller = LevelController();
    platform::GameObject* dialog = controller ? controller->Game_Elements.ReviveLevel : nullptr;
    // The dialog's body is its first child; the body's first child is the message and the
    // next two are the controls that need a video.
    platform::Transform* content =
        dialog ? ChildAt(dialog->transform(), 0, "ReviveLevel") : nullptr;
    if (!content)
        return;
    for (int i = 1; i <= 2; ++i) {
        if (platform::Transform* control = ChildAt(*content, i, "ReviveLevel body"))
            control->gameObject().SetActive(shown);
    }
}

void GamePlayManager::Yes() {
    platform::PlacementAds& ads = platform::PlacementAds::Current();
    platform::Text* message = ReviveMessage();
    if (ads.IsInitialized()) {
        // The dialog stays open while the video plays and after it; its controls wait until
        // the video has ended, so one tap cannot start two.
        if (message) {
            if (reviveQuestion_.empty())
                reviveQuestion_ = message->text;
            message->text = videoPlaying;
        }
        ShowReviveControls(false);
        // A revive is given only to the run that asked for it: one watched after leaving that
        // run (retry, menu) says so.
        ads.Show("rewarded_video", this, [] {
            platform::Log::Info(
                "Revive video watched after its level was left: there is no run to revive");
        });
        return;
    }
    if (message)
        message->text = NA;
    ShowReviveControls(false);
    StartSequence(Close());
}

void GamePlayManager::OnAdShowFailure(std::string_view /*placementId*/,
                                      platform::PlacementShowError /*error*/,
                                      std::string_view /*message*/) {
    if (platform::Text* message = ReviveMessage())
        message->text = videoFailed;
    ShowReviveControls(true);
}

platform::Sequence GamePlayManager::Close() {
    // Real time: the outcome has stopped game time by now.
    co_await platform::WaitReal(1.3f);
    KVT_GameController* controller = LevelController();
    if (!controller)
        co_return;
    Show(controller->Game_Elements.ReviveLevel, false);
    Show(controller->Game_Elements.LevelFailed, true);
    controller->FailEvent();
}

void GamePlayManager::OnAdShowComplete(std::string_view /*placementId*/,
                                       platform::PlacementShowCompletionState completionState) {
    if (completionState == platform::PlacementShowCompletionState::Completed) {
        // The next loss asks the dialog's own question again.
        if (platform::Text* message = ReviveMessage(); message && !reviveQuestion_.empty())
            message->text = reviveQuestion_;
        ShowReviveControls(true);
        Respawn();
        return;
    }
    if (platform::Text* message = ReviveMessage())
        message->text = videoSkipped;
    ShowReviveControls(true);
}

void GamePlayManager::Respawn() {
    platform::Time::SetTimeScale(1.0f);
    platform::AudioListener::SetPause(false);
    // The level is no longer lost, so the next loss is reported again.
    GameManager::Instance().GameStatus.reset();
    KVT_GameController* controller = LevelController();
    if (controller)
        controller->EnableAudio();
    if (PlayerCar) {
        if (auto* vehicle = PlayerCar->GetComponent<platform::VehicleController>())
            vehicle->SetSpeed(0.0f);
        if (auto* body = PlayerCar->GetComponent<platform::RigidBody>()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        PlaceAtSpawn(PlayerCar);
    }
    if (controller) {
        Show(controller->Game_Elements.ReviveLevel, false);
        // The loss is over: its banner goes, and so does the clock, which the loss stopped for
        // the rest of the run (a red 00:00 would say the level is still lost).
        Show(controller->Game_Elements.ReasonObject, false);
        Show(controller->Game_Elements.Timer, false);
        Show(controller->SFX_Elements.CountDown, false);
    }
}

KVT_GameController* GamePlayManager::LevelController() const {
    return GetComponent<KVT_GameController>();
}

}  // namespace game
