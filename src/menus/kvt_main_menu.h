#pragma once

#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/sequence.h"
#include "platform/sdk/placement_ads.h"
#include "session/scene_names.h"

namespace platform {
class GameObject;
class Image;
class Slider;
class Text;
struct Sprite;
}  // namespace platform

namespace game {

// The main menu: coins, the chosen car, the menu music that plays on across the menu scenes,
// and the menu's commands. It is also the show listener of its coin-paying rewarded video.
// Main thread, the ad callbacks included.
class KVT_MainMenu : public platform::Behaviour, public platform::PlacementShowListener {
  public:
    static constexpr int kVideoReward = 1000;
    static constexpr float kNoVideoNoticeSeconds = 1.25f;

    // Notice that no video is available; shown for kNoVideoNoticeSeconds of game time.
    platform::GameObject* NA = nullptr;
    // The menu music ("MainMenu-SFX", kept across scene loads), carrying an audio source.
    platform::GameObject* sound = nullptr;
    platform::Slider* volumeSlider = nullptr;
    Scenes NextScene = Scenes::PlayerSelection;
    platform::GameObject* HelpScreen = nullptr;
    platform::GameObject* ExitDialogue = nullptr;
    platform::Text* coins = nullptr;
    // Each carries a Tween: the menu's entrance animations.
    std::vector<platform::GameObject*> tweenObj;
    // Display model and name picture of each car, by car index.
    std::vector<platform::GameObject*> Cars;
    std::vector<const platform::Sprite*> CarNames;
    platform::Image* nameImg = nullptr;
    platform::GameObject* players = nullptr;

    // The menu's dialogs; the back key closes the open one.
    std::vector<platform::GameObject*> dialogs;

    // Over the whole menu while the coin video plays, with a button that skips it.
    platform::GameObject* videoScreen = nullptr;
    // How the last video ended (coins paid, skipped, failed), on its notice (videoNotice, which
    // holds the text on a backdrop); shown for kVideoResultSeconds of real time.
    platform::GameObject* videoNotice = nullptr;
    platform::Text* videoResult = nullptr;
    static constexpr float kVideoResultSeconds = 2.5f;

    void Start() override;
    // The back key: skips a playing video, closes the open dialog, or with none open asks
    // before quitting.
    void Back();

    void PlayBtn();
    // true: sound off.
    void SetSound(bool set);
    // Bound to the slider: its value becomes the music volume.
    void Volume();
    void ShowVideo();
    // The viewer leaves the video before its end: no coins.
    void SkipVideo();
    // The game's own page in the app store.
    void ShowRateUs();
    // The maker's page in the app store.
    void MoreFunBtn();
    // Starts again from a default save record, with the save file deleted, and shows the
    // reset balance at once.
    void ResetSaveData();
    void Exit();
    void PlayTween();
    // The menu shows no interstitials.
    void ShowAds(int id);

    void UpdateCurrency();
    // Pays the video reward, saves, and shows the new balance.
    void RewardedVideoCompleted();
    // The global audio pause follows the sound setting.
    void CheckSound();
    void InitializeGame();
    void InitializeUI();
    platform::Sequence CloseNA();
    platform::Sequence HideVideoResult(int shown);

    void OnAdShowFailure(std::string_view placementId, platform::PlacementShowError error,
                         std::string_view message) override;
    void OnAdShowStart(std::string_view placementId) override;
    void OnAdShowClick(std::string_view placementId) override;
    void OnAdShowComplete(std::string_view placementId,
                          platform::PlacementShowCompletionState state) override;

  private:
    // Ends the video screen and says how the video ended.
    void ShowVideoResult(std::string text);
    // Counts the results shown, so that only the newest one's timer hides it.
    int videoResults_ = 0;
};

}  // namespace game
