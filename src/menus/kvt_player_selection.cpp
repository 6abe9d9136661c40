/*
 * Lets the player page through the cars, buy them and leave for the next scene with the chosen
 * one. The index current ties it together: Start takes it from the save record, Previous and Next
 * move it, and GetPlayerInfo redraws the screen from it, so a change of car or ownership must be
 * followed by that call. PlayLevel records the choice in the session and the save, then starts
 * LevelStart, which sets async once loading begins; Update reads async to move the bar.
 */
#include "menus/kvt_player_selection.h"

#include <cstdio>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/core/application.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "services/analytics_events.h"
#include "services/external_links.h"
#include "services/game_config.h"
#include "services/kvt_ads_manager.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/player_options.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

using platform::Show;

// Takes a percentage: 75 fills 0.75 of the bar. The cast comes before the division because integer
// division would turn everything below 100 into 0.
void Fill(platform::Image* bar, int value) {
    if (bar)
        bar->SetFillAmount(static_cast<float>(value) / 100.0f);
}

// The label on the first child of `object`, or nullptr.
platform::Text* FirstChildText(platform::GameObject* object) {
    // The child count is tested first, since GetChild(0) needs a child to return.
    if (!object || object->transform().childCount() == 0)
        return nullptr;
    return object->transform().GetChild(0)->gameObject().GetComponent<platform::Text>();
}

}  // namespace

void KVT_PlayerSelection::Awake() {
    LoadAds();
}

// Called from Awake, ahead of LevelStart, which is where the interstitial is shown.
void KVT_PlayerSelection::LoadAds() {
    KVT_AdsManager::RequestInterstitial();
    KVT_AdsManager::LoadAd(this);
}

void KVT_PlayerSelection::Start() {
    platform::Time::SetTimeScale(1.0f);
    CheckSound();
    if (Selection_UI.FillBar)
        Selection_UI.FillBar->SetValue(0.0f);
    Show(Selection_UI.LoadingScreen, false);
    if (!GameManager::Instance().Initialized)
        InitializeGame();
    current = SaveData::Instance() ? SaveData::Instance()->currentCar : 0;
    // The saved index is not covered by the file's digest; one past the catalogue would leave
    // the screen showing no car with the arrows running off the end.
    const int last = static_cast<int>(Players.size()) - 1;
    // With four cars last is 3, so a saved 7 or -1 falls back to 0. An empty catalogue gives -1,
    // thanks to the cast before the subtraction, and skips the correction because there is no car
    // 0 either.
    if (last >= 0 && (current < 0 || current > last)) {
        platform::Log::Warning("Saved car " + std::to_string(current) +
                               " is not in the catalogue; showing car 0");
        // Only the screen's index changes; the record keeps its old value until PlayLevel stores
        // the choice.
        current = 0;
    }
    GetPlayerInfo();
    platform::Application::SetTargetFrameRate(300);
    platform::QualitySettings::SetVSyncCount(0);
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
    CheckCoins();
    AnalyticsEvents::Event("car_selection_started", "car_selection_started", "started");
}

void KVT_PlayerSelection::CheckSound() {
    platform::AudioListener::SetPause(GameManager::Instance().soundOff);
}

void KVT_PlayerSelection::InitializeGame() {
    RunSessionBootstrap();
}

void KVT_PlayerSelection::Update() {
    // async stays null during the ad wait, so the bar rests at the 0 set in Start until loading
    // begins. From then on a progress of 0.45 shows as 0.45, and 0.9 as full.
    if (async && Selection_UI.FillBar) {
        Selection_UI.FillBar->SetValue(async->progress);
        // The last tenth is the switch itself; the bar reads full from there.
        if (async->progress >= 0.9f)
            Selection_UI.FillBar->SetValue(1.0f);
    }
}

void KVT_PlayerSelection::GetPlayerInfo() {
    const int c = current;
    // Runs before the checks below, so exactly the model at index c is visible, and none if c is
    // outside the catalogue.
    for (std::size_t i = 0; i < Players.size(); ++i)
        Show(Players[i].PlayerObject, static_cast<int>(i) == c);
    PlayerAttributes* car = platform::CheckedAt(Players, c, "Players");
    SaveData* save = SaveData::Instance();
    if (!car || !save)
        return;
    Fill(Selection_UI.Strength_Bar, car->Strength);
    Fill(Selection_UI.Speed_Bar, car->Speed);
    Fill(Selection_UI.Combo_Bar, car->Combo);
    Fill(Selection_UI.Stamina_Bar, car->Stamina);
    if (Selection_UI.InfoText) {
        char figures[96];
        // snprintf cuts the text at the buffer's size and still terminates it. A car with 250 and
        // 3.24 reads "Top speed 250 km/h   0-100 km/h 3.2 s".
        std::snprintf(figures, sizeof figures, "Top speed %.0f km/h   0-100 km/h %.1f s",
                      car->TopSpeedKmh, car->ZeroTo100Seconds);
        Selection_UI.InfoText->text = figures;
    }
    if (platform::Text* price = FirstChildText(BuyBtn))
        price->text = std::to_string(car->Price);
    if (carName) {
        carName->sprite = car->name;
        carName->SetNativeSize();
    }
    // Starts as false so that a car for which the record has no flag counts as not owned and
    // cannot be played.
    bool owned = false;
    platform::CheckedGet(save->Cars, c, "SaveData.Cars", &owned);
    car->Locked = !owned;
    if (Selection_UI.PlayBtn)
        Selection_UI.PlayBtn->interactable = owned;
    if (!owned && BuyBtn) {
        // A balance equal to the price is enough: 5000 coins buy a car for 5000.
        if (auto* buy = BuyBtn->GetComponent<platform::Button>())
            buy->interactable = save->Coins >= car->Price;
    }
    Show(BuyBtn, !owned);
    // Previous and Next do no range check of their own; hiding the arrows at both ends keeps
    // current inside the catalogue. With four cars, index 0 hides the left arrow and index 3 the
    // right one, as 3 < 3 is false.
    Show(Selection_UI.PrevBtn, c > 0);
    Show(Selection_UI.NextBtn, c < static_cast<int>(Players.size()) - 1);
}

// Separate from GetPlayerInfo because paging leaves the balance alone; Start and Buy are the
// callers here.
void KVT_PlayerSelection::CheckCoins() {
    if (coins && SaveData::Instance())
        coins->text = std::to_string(SaveData::Instance()->Coins);
}

void KVT_PlayerSelection::Previous() {
    --current;
    GetPlayerInfo();
}

void KVT_PlayerSelection::Next() {
    ++current;
    GetPlayerInfo();
}

// Expects a balance that covers the price; GetPlayerInfo sets the button's interactable state by
// that test.
void KVT_PlayerSelection::Buy() {
    SaveData* save = SaveData::Instance();
    const PlayerAttributes* car = platform::CheckedAt(Players, current, "Players");
    if (!save || !car)
        return;
    // Charged only once the car is really owned: a record with fewer flags than the
    // catalogue has cars would otherwise take the coins for nothing.
    if (!platform::CheckedSet(save->Cars, current, "SaveData.Cars", true))
        return;
    save->Coins -= car->Price;
    // One save after both changes puts the ownership flag and the reduced balance into the file
    // together. The redraw then swaps the buy button for an enabled play button.
    KVT_SaveLoad::SaveProgress();
    GetPlayerInfo();
    CheckCoins();
}

void KVT_PlayerSelection::PlayLevel() {
    GameManager& session = GameManager::Instance();
    // The session gets the car even without a save record; the record is written only if there is
    // one.
    session.CurrentPlayer = current;
    Show(players, false);
    if (SaveData* save = SaveData::Instance()) {
        save->currentCar = session.CurrentPlayer;
        KVT_SaveLoad::SaveProgress();
    }
    Show(Selection_UI.LoadingScreen, true);
    StartSequence(LevelStart());
    AnalyticsEvents::Event("car_selection_closed", "car_selection_closed", "closed");
}

platform::Sequence KVT_PlayerSelection::LevelStart() {
    if (LoadingSequence) {
        // The ad tells this screen nothing; the load follows the wait either way.
        ShowAds(LoadingSequenceID, "Loading Screen");
        co_await platform::WaitGame(kAdWaitSeconds);
    }
    // Stored in the member for Update to read, while the wait below holds its own shared handle,
    // which keeps the operation alive until the predicate is finished with it.
    async = platform::SceneManager::LoadSceneAsync(SceneName(NextScene));
    // A named awaiter: GCC 12 destroys some temporaries of a co_await operand twice, which
    // would release the captured handle once too often.
    std::shared_ptr<platform::AsyncOperation> load = async;
    platform::SequenceAwaiter loaded = platform::WaitUntil([load] { return load->isDone; });
    co_await loaded;
}

void KVT_PlayerSelection::ShowAds(int id, std::string_view /*SceneName*/) {
    KVT_AdsManager::ShowInterstitial(id, this);
}

// Leaves without storing current: a car that was only looked at does not become the saved one.
void KVT_PlayerSelection::BackBtn() {
    platform::SceneManager::LoadScene(SceneName(PreviousScene));
}

void KVT_PlayerSelection::SetSound(bool set) {
    GameManager::Instance().soundOff = set;
    CheckSound();
    PlayerOptions::Current().StoreSession();
}

void KVT_PlayerSelection::ShowRateUs() {
    ExternalLinks::OpenStorePage(GameConfig::Instance().links.storeLinkPrefix,
                                 platform::Application::identifier(), "rate-us");
}

void KVT_PlayerSelection::Exit() {
    platform::Application::Quit();
}

void KVT_PlayerSelection::PlayTween() {
    for (platform::GameObject* object : tweenObj) {
        if (!object)
            continue;
        if (auto* tween = object->GetComponent<platform::Tween>())
            tween->Restart();
    }
    // Brings back the holder of the car models, which PlayLevel hides before the loading screen
    // appears.
    Show(players, true);
}

}  // namespace game
