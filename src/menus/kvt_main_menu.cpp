/*
 * Runs the main menu: Start prepares the session, draws the coins and the saved car, and leaves
 * the rest to button handlers and ad callbacks. The coin video is the longest path: ShowVideo puts
 * up the video screen and starts the ad, the OnAdShow callbacks receive the outcome, and
 * ShowVideoResult takes the screen down and shows a timed notice. Sound and volume go into
 * GameManager first and are stored through PlayerOptions after that. The balance on screen is a
 * copy of the save record, so a change to the coins needs a redraw.
 */
#include "menus/kvt_main_menu.h"

#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/tween.h"
#include "platform/input/input.h"
#include "platform/sdk/placement_ads.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/analytics_events.h"
#include "services/external_links.h"
#include "services/game_config.h"
#include "services/video_coins.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/player_options.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

using platform::Show;

// Gives nullptr both for a missing holder and for one without an audio source, so callers need a
// single test.
platform::AudioSource* MusicOf(platform::GameObject* holder) {
    return holder ? holder->GetComponent<platform::AudioSource>() : nullptr;
}

}  // namespace

void KVT_MainMenu::Start() {
    platform::Time::SetTimeScale(1.0f);
    CheckSound();
    GameManager& session = GameManager::Instance();
    if (!session.SessionOver) {
        // Started once and left playing across the menu scenes; the gameplay scene removes the
        // music object and clears the flag, so the first visit after a level starts it again.
        session.SessionOver = true;
        if (platform::AudioSource* music = MusicOf(sound))
            music->Play();
    }
    // Comes before the save record is read below, so that whatever the bootstrap sets up is in
    // place for the coins and the car.
    if (!session.Initialized)
        InitializeGame();
    UpdateCurrency();
    InitializeUI();
    if (const SaveData* save = SaveData::Instance()) {
        // CheckedAt gives a pointer to the list entry, which is itself a pointer, hence the double
        // one; a saved index outside the list shows no car. The other models are not hidden here,
        // so the scene has to start with them inactive.
        if (platform::GameObject** car = platform::CheckedAt(Cars, save->currentCar, "Cars"))
            Show(*car, true);
        if (const platform::Sprite** name =
                platform::CheckedAt(CarNames, save->currentCar, "CarNames")) {
            if (nameImg)
                nameImg->sprite = *name;
        }
    }
    platform::Application::SetTargetFrameRate(300);
    platform::QualitySettings::SetVSyncCount(0);
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
    AnalyticsEvents::Event("main_menu_started", "main_menu_started", "started");
}

// One press undoes at most one thing, tried in the order video, dialogs, exit question; each
// branch returns so that the next one is not reached.
void KVT_MainMenu::Back() {
    // Back out of a playing video is skipping it.
    if (videoScreen && videoScreen->activeSelf()) {
        SkipVideo();
        return;
    }
    // The dialog drawn last is on top.
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it && (*it)->activeSelf()) {
            (*it)->SetActive(false);
            return;
        }
    }
    // The loop above looks only at dialogs, so a second press closes this one only if it is listed
    // there too.
    Show(ExitDialogue, true);
}

void KVT_MainMenu::PlayBtn() {
    platform::SceneManager::LoadScene(SceneName(NextScene));
    AnalyticsEvents::Event("main_menu_closed", "main_menu_closed", "closed");
}

// The flag is set first because CheckSound takes it from the session, not from the argument.
void KVT_MainMenu::SetSound(bool set) {
    GameManager::Instance().soundOff = set;
    CheckSound();
    PlayerOptions::Current().StoreSession();
}

void KVT_MainMenu::Volume() {
    if (!volumeSlider)
        return;
    // The music bus carries the volume, so the level's music follows it too; it is kept for
    // the next start with the options.
    GameManager::Instance().soundVal = volumeSlider->value();
    PlayerOptions::Current().StoreSession();
}

void KVT_MainMenu::ShowVideo() {
    platform::PlacementAds& ads = platform::PlacementAds::Current();
    if (ads.IsInitialized()) {
        // The video takes a few seconds; the screen says so instead of looking stuck.
        Show(videoScreen, true);
        // Left before the video ends, the menu is gone: the coins are paid all the same.
        ads.Show("rewarded_video", this, [] {
            // The lambda captures nothing, as the menu's members may be gone by now; that is why
            // it calls PayVideoCoins directly and leaves out UpdateCurrency, which would write to
            // the coins label.
            PayVideoCoins(kVideoReward);
            platform::Log::Info("Rewarded video watched after leaving the main menu: paid " +
                                std::to_string(kVideoReward) + " coins");
        });
        return;
    }
    Show(NA, true);
    // Without an initialized ad service no callback will follow, so the notice needs its own timer
    // to go away.
    StartSequence(CloseNA());
}

// Only reports the viewer's choice to the ad service. The video screen stays up until a listener
// callback reaches ShowVideoResult.
void KVT_MainMenu::SkipVideo() {
    platform::PlacementAds& ads = platform::PlacementAds::Current();
    if (ads.showing())
        ads.FinishShowing(platform::PlacementViewerOutcome::Skipped);
}

// Completed, skipped and failed videos all end here. The video screen is hidden before the label
// is tested, so a menu without a result label still gets its buttons back.
void KVT_MainMenu::ShowVideoResult(std::string text) {
    Show(videoScreen, false);
    if (!videoResult)
        return;
    videoResult->text = std::move(text);
    Show(videoNotice, true);
    // The increment gives this notice its own number. If result 1 appears at 0 s and result 2 at 1
    // s, timer 1 wakes at 2.5 s, finds 1 against 2 and does nothing; timer 2 hides the notice at
    // 3.5 s.
    StartSequence(HideVideoResult(++videoResults_));
}

platform::Sequence KVT_MainMenu::HideVideoResult(int shown) {
    co_await platform::WaitReal(kVideoResultSeconds);
    if (shown == videoResults_)
        Show(videoNotice, false);
}

void KVT_MainMenu::ShowRateUs() {
    ExternalLinks::OpenStorePage(GameConfig::Instance().links.storeLinkPrefix,
                                 platform::Application::identifier(), "store page");
}

void KVT_MainMenu::MoreFunBtn() {
    ExternalLinks::OpenWebPage(GameConfig::Instance().links.developerPage, "developer page");
}

// The order matters: the file is deleted before LoadProgress runs, so the old progress is not read
// back into the fresh default record.
void KVT_MainMenu::ResetSaveData() {
    SaveData::SetInstance(nullptr);
    KVT_SaveLoad::DeleteProgress();
    SaveData::SetInstance(std::make_unique<SaveData>());
    KVT_SaveLoad::LoadProgress();
    if (coins && SaveData::Instance())
        coins->text = std::to_string(SaveData::Instance()->Coins);
}

void KVT_MainMenu::Exit() {
    platform::Application::Quit();
}

void KVT_MainMenu::PlayTween() {
    for (platform::GameObject* object : tweenObj) {
        if (!object)
            continue;
        if (platform::Tween* tween = object->GetComponent<platform::Tween>())
            tween->Restart();
    }
}

void KVT_MainMenu::ShowAds(int /*id*/) {}

void KVT_MainMenu::UpdateCurrency() {
    const SaveData* save = SaveData::Instance();
    if (coins && save)
        coins->text = std::to_string(save->Coins);
}

// Pays first and redraws second, since UpdateCurrency reads the balance from the save record.
void KVT_MainMenu::RewardedVideoCompleted() {
    PayVideoCoins(kVideoReward);
    UpdateCurrency();
}

void KVT_MainMenu::CheckSound() {
    platform::AudioListener::SetPause(GameManager::Instance().soundOff);
}

void KVT_MainMenu::InitializeGame() {
    RunSessionBootstrap();
}

void KVT_MainMenu::InitializeUI() {
    Show(HelpScreen, false);
    Show(ExitDialogue, false);
}

platform::Sequence KVT_MainMenu::CloseNA() {
    co_await platform::WaitGame(kNoVideoNoticeSeconds);
    Show(NA, false);
}

// Pays nothing, but must still go through ShowVideoResult: ShowVideo raised the video screen
// before the ad had started.
void KVT_MainMenu::OnAdShowFailure(std::string_view /*placementId*/,
                                   platform::PlacementShowError /*error*/,
                                   std::string_view /*message*/) {
    ShowVideoResult("The video could not be shown. Try again later.");
}

void KVT_MainMenu::OnAdShowStart(std::string_view /*placementId*/) {}

void KVT_MainMenu::OnAdShowClick(std::string_view /*placementId*/) {}

void KVT_MainMenu::OnAdShowComplete(std::string_view /*placementId*/,
                                    platform::PlacementShowCompletionState state) {
    // Only Completed pays; any other state gets the skipped text. With a reward of 1000 the notice
    // reads "+1000 coins!".
    if (state == platform::PlacementShowCompletionState::Completed) {
        RewardedVideoCompleted();
        // Appended piece by piece: GCC 12 warns (falsely) about "+" + std::to_string(...).
        std::string paid("+");
        paid += std::to_string(kVideoReward);
        paid += " coins!";
        ShowVideoResult(std::move(paid));
    } else {
        ShowVideoResult("Video skipped: watch it to the end for the coins.");
    }
}

}  // namespace game
