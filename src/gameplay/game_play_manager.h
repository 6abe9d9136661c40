#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "platform/sdk/placement_ads.h"

namespace platform {
class AudioSource;
class GameObject;
class Image;
class Text;
struct AudioClip;
struct Sky;
}  // namespace platform

namespace game {

class KVT_GameController;

// The director of the gameplay scene, on the object tagged "GameController" next to the level
// controller and the start countdown. It sets the sky, plays one random intro cut scene, places
// the chosen car, runs the countdown and starts play; during play it serves the driving HUD.
// The same object carries an audio source on which the contact rules play one-shot sounds.
// It is also the show listener of the revive dialog's rewarded video; the placement SDK calls
// back on the main thread.
class GamePlayManager : public platform::Behaviour, public platform::PlacementShowListener {
  public:
    // One car per car index; each carries a VehicleController, a RigidBody and CarCollision.
    std::vector<platform::GameObject*> cars;
    // The car of this run.
    platform::GameObject* PlayerCar = nullptr;
    // Revive dialog message when no rewarded video can be shown.
    std::string NA;
    // Revive dialog messages while its video plays and after one that did not revive: the
    // player sees the tap was taken, and why the car is not back.
    std::string videoPlaying = "Playing the video...";
    std::string videoFailed = "The video could not be shown. Try again?";
    std::string videoSkipped = "Video skipped: watch it to the end to drive on";
    // Label of the free-revive button, "Revive <n>/6".
    platform::Text* reviveText = nullptr;
    platform::GameObject* reviveBtn = nullptr;
    // Carries the VehicleCamera.
    platform::GameObject* rccCam = nullptr;
    const platform::AudioClip* CPSound = nullptr;
    platform::GameObject* light = nullptr;
    std::vector<const platform::Sky*> skyBoxes;
    platform::GameObject* startScene = nullptr;
    // Ambient tracks of the special levels.
    std::vector<const platform::AudioClip*> envSounds;
    platform::GameObject* radioBtn = nullptr;
    // The captions of the radio and control-scheme buttons, which say what is on ("Radio 2/5",
    // "Touch: wheel"); either may be missing.
    platform::Text* radioCaption = nullptr;
    platform::Text* controlsCaption = nullptr;
    // The nitro buttons' pictures take these while the nitro is ready and while it charges or
    // burns, so that a glance tells the two apart (white: the plain button look).
    glm::vec4 nitroReadyColor{1.0f, 0.55f, 0.05f, 1.0f};
    glm::vec4 nitroWaitColor{1.0f};
    // Nitro impulse per kilogram of car mass, m/s.
    float force = 0.0f;
    std::vector<platform::GameObject*> nitroBtn;
    // The nitro bar; its parent object is the bar's group.
    platform::Image* nitroBar = nullptr;
    bool useNitro = false;
    bool fillNitro = false;
    // Nitro fill and drain rates, bar units per game second.
    float fillVal = 0.0f;
    float fillValMegaRamp = 0.0f;
    float downVal = 0.0f;
    platform::GameObject* NosSound = nullptr;
    platform::GameObject* screenParticle = nullptr;
    // Index of the radio clip last started.
    int currentSound = 0;
    // The radio playlist, indexes 0 to 4.
    std::vector<const platform::AudioClip*> radioSounds;
    platform::AudioSource* radioSource = nullptr;
    const platform::AudioClip* coinSound = nullptr;
    // The on-screen driving controls.
    platform::GameObject* rccCanvas = nullptr;
    std::vector<platform::GameObject*> CutScenes;
    // Length of each cut scene in game seconds, indexed like CutScenes.
    std::vector<float> sceneTime;

    void Awake() override;
    void Start() override;
    // The nitro bar: fills while the car moves, readies the buttons when full, drains while
    // burning.
    void Update() override;

    void StartCutScene();
    void StartGame();
    void SetSound();
    void SetSky();
    // Picks the chosen car from `cars` as PlayerCar and hands it to the level controller.
    void ChoosePlayerCar();
    void SetCar();
    // Free revive: one of six per level; puts the car back at its respawn placement.
    void ReviveChance();
    // Revive dialog's accept control: offers the rewarded video, or turns the dialog into the
    // level-failed dialog when no video can be shown.
    void Yes();
    // Video revive: back to the last checkpoint with the level no longer lost. The level clock
    // stays stopped.
    void Respawn();
    // Nitro buttons: one forward kick of `force` m/s, then the bar drains.
    void NOS();
    void ControlSwitch();
    void RadioSound();
    void cutSceneEnd();
    // Bound in the scene data; they do nothing.
    void RaceWork() {}
    void SetText() {}

    // Only a completed video revives; a skipped one leaves the dialog open.
    void OnAdShowComplete(std::string_view placementId,
                          platform::PlacementShowCompletionState completionState) override;
    // The dialog says so and offers the video again.
    void OnAdShowFailure(std::string_view placementId, platform::PlacementShowError error,
                         std::string_view message) override;
    void OnAdShowStart(std::string_view /*placementId*/) override {}
    void OnAdShowClick(std::string_view /*placementId*/) override {}

  private:
    platform::Sequence EndCutScene();
    // Shows the no-video message for 1.3 s of real time, then the level-failed dialog.
    platform::Sequence Close();
    float CarSpeedKmh() const;
    void SetNitroButtons(bool interactable);
    // The radio and control buttons' captions after a change (or at the start).
    void ShowSwitchStates() const;
    // The revive dialog's message and its two video controls (its body's first three children),
    // each looked up with the fault logged when the dialog lacks it.
    platform::Text* ReviveMessage() const;
    void ShowReviveControls(bool shown) const;
    // The dialog's own question, put back once a video has revived the car.
    std::string reviveQuestion_;
    KVT_GameController* LevelController() const;

    // The cut scene being played.
    int randIndex = 0;
    // The cut scene's car holder, "Car_Parent".
    platform::GameObject* parentObject = nullptr;
    // The nitro flame on the car, "BlueJetFlame2", looked up at each firing.
    platform::GameObject* particleFlame = nullptr;
};

}  // namespace game
