#include "level/kvt_game_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "level/level_tracks.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/application.h"
#include "platform/core/checked.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/saturating.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/tween.h"
#include "platform/physics/vehicle_controller.h"
#include "platform/storage/player_prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/analytics_events.h"
#include "services/game_config.h"
#include "services/kvt_ads_manager.h"
#include "session/best_times.h"
#include "session/game_manager.h"
#include "session/kvt_save_load.h"
#include "session/medal.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

using platform::Show;

// At least two digits, as the clock shows them ("07", "-1", "123").
std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// The analytics name of a level event ("started", "completed", "fail") with the track's own
// level number.
std::string LevelEventName(const TrackInfo& track, int level, std::string_view what) {
    const std::string_view prefix = what == "fail" ? track.failPrefix : track.analyticsPrefix;
    return std::string(prefix) + std::to_string(level - track.offset) + "_" + std::string(what);
}

// The whole percent of a share, truncated toward zero; kept inside int so that no value can
// make the conversion undefined.
int TruncatedPercent(float share) {
    if (std::isnan(share))
        return 0;
    const double clamped =
        std::clamp(static_cast<double>(share), static_cast<double>(std::numeric_limits<int>::min()),
                   static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(clamped);
}

// A package name: dot-separated parts of letters, digits and underscores, each starting with
// a letter, at least two parts.
bool IsPackageIdentifier(std::string_view id) {
    if (id.empty())
        return false;
    int parts = 0;
    bool partStart = true;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (partStart) {
            if (!letter)
                return false;
            partStart = false;
            ++parts;
        } else if (c == '.') {
            partStart = true;
        } else if (!letter && !digit && c != '_') {
            return false;
        }
    }
    return !partStart && parts >= 2;
}

// A save made when the track had fewer levels has a shorter first-win list; the levels added
// since start unpaid, so their first win pays like any other.
void GrowRewardList(std::optional<std::vector<bool>>& list, const TrackInfo& track) {
    if (track.track == Track::Free || !list)
        return;
    if (list->size() < static_cast<std::size_t>(track.length))
        list->resize(static_cast<std::size_t>(track.length), false);
}

}  // namespace

void KVT_GameController::Awake() {
    LoadAds();
}

void KVT_GameController::LoadAds() {
    KVT_AdsManager::RequestInterstitial();
    KVT_AdsManager::LoadAd(this);
}

void KVT_GameController::Start() {
    GameManager& session = GameManager::Instance();
    session.GameStatus.reset();
    session.Chance = 0;
    platform::Time::SetTimeScale(1.0f);
    CheckSound();
    // The music bus carries the music volume, for this level's music and its radio alike.
    platform::AudioListener::SetMusicVolume(session.soundVal);
    Init();
    platform::Application::SetTargetFrameRate(300);
    platform::QualitySettings::SetVSyncCount(0);
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
    const std::string name = LevelEventName(TrackOfSession(session), currentLevel, "started");
    AnalyticsEvents::Event(name, name, "started");
}

void KVT_GameController::Update() {
    const GameManager& session = GameManager::Instance();
    if (!TimerPaused && !clockHeldAtFinish_ && session.Objectives >= 1 &&
        session.GameStatus != "Loose")
        raceSeconds += platform::Time::deltaTime();
}

void KVT_GameController::CheckSound() {
    platform::AudioListener::SetPause(GameManager::Instance().soundOff);
}

void KVT_GameController::Init() {
    if (!GameManager::Instance().Initialized)
        InitializeGame();
    currentLevel = GameManager::Instance().CurrentLevel;
    InitializeLevel();
    ActivateLevel();
    LevelSpecificDecisions();
}

void KVT_GameController::InitializeGame() {
    RunSessionBootstrap();
}

void KVT_GameController::InitializeLevel() {
    platform::Time::SetTimeScale(1.0f);
    Show(Game_Elements.LevelComplete, false);
    Show(Game_Elements.FinalComplete, false);
    Show(Game_Elements.LevelFailed, false);
    Show(Game_Elements.GameExit, false);
    Show(Game_Elements.LoadingScreen, false);
    Show(Game_Elements.PauseMenu, false);
    Show(Game_Elements.HelpScreen, false);

    if (Level_Data* level = CurrentLevelData()) {
        if (level->Objectives.empty()) {
            platform::Log::Error("No Objectives have been defined in the inspector !");
        } else {
            for (std::size_t i = 0; i < level->Objectives.size(); ++i) {
                const Objectives_Info& objective = level->Objectives[i];
                Show(objective.FinishPoint, false);
                if (objective.Instruction.empty()) {
                    platform::Log::Warning("Please write insctruction for Level->" +
                                           std::to_string(GameManager::Instance().CurrentLevel) +
                                           " Objective->" + std::to_string(i + 1) +
                                           " in the inspector !");
                }
            }
        }
        for (const ItemSpawner& spawner : level->Items)
            SetItemPosition(spawner.Item, spawner.SpawnPoint);
        if (level->GiveReward && level->RewardLevels.empty())
            platform::Log::Error("No Rewards have been defined in the inspector !");
    }

    InitializeAudio(FX_AudioSource, "FX_AudioSource");
    FX_AudioSource = platform::GameObject::Find("FX_AudioSource");
}

void KVT_GameController::InitializeAudio(platform::GameObject* /*obj*/, std::string_view name) {
    AudioSource_Parent = platform::GameObject::Find("SFXController");
    platform::GameObject* made = platform::GameObject::Create(std::string(name));
    if (AudioSource_Parent) {
        platform::Transform& parent = AudioSource_Parent->transform();
        made->transform().SetPosition(parent.position());
        made->transform().SetRotation(parent.rotation());
        made->transform().SetParent(&parent);
    } else {
        // The outcome sounds still get a source; it just sits at the scene's root.
        platform::Log::Warning("Scene data fault: no SFXController object");
    }
    made->AddComponent<platform::AudioSource>()->priority = 128;
}

void KVT_GameController::ActivateLevel() {
    for (std::size_t i = 0; i < Levels.size(); ++i) {
        platform::GameObject* object = Levels[i].LevelObject;
        if (!object)
            continue;
        if (static_cast<long long>(i) + 1 == currentLevel)
            object->SetActive(true);
        else
            platform::GameObject::Destroy(object);
    }
    if (Level_Data* level = CurrentLevelData()) {
        GameManager::Instance().Objectives = static_cast<int>(level->Objectives.size());
        LevelTime = static_cast<float>(level->Minutes * 60 + level->Seconds);
    }
}

void KVT_GameController::LevelSpecificDecisions() {
    Level_Data* level = CurrentLevelData();
    if (!level)
        return;
    if (!level->Objectives.empty())
        ActivateFinishPoint();
    isTimerEnabled = level->isTimeBased;
    Show(Game_Elements.Timer, isTimerEnabled);
    if (isTimerEnabled) {
        // The clock is decided here once: a later change of isTimeBased does not start or stop
        // it. The first tick runs now, so a 2:00 level shows 01:59 from the start.
        GameTimer();
        InvokeRepeating([this] { GameTimer(); }, 1.0f, 1.0f);
    }
}

void KVT_GameController::SetItemPosition(platform::GameObject* Item,
                                         platform::Transform* Position) {
    if (!Item || !Position)
        return;
    Item->transform().SetPosition(Position->position());
    Item->transform().SetRotation(Position->rotation());
}

void KVT_GameController::ActivateFinishPoint() {
    Level_Data* level = CurrentLevelData();
    if (!level)
        return;
    const int count = static_cast<int>(level->Objectives.size());
    const int k = FinishCount;
    if (k == 0) {
        if (const Objectives_Info* first = platform::CheckedAt(level->Objectives, 0, "Objectives"))
            Show(first->FinishPoint, true);
        ShowInstruction();
    } else if (k > 0 && k < count) {
        Show(level->Objectives[static_cast<std::size_t>(k - 1)].FinishPoint, false);
        Show(level->Objectives[static_cast<std::size_t>(k)].FinishPoint, true);
        ShowInstruction();
    } else if (k == count) {
        Show(level->Objectives[static_cast<std::size_t>(k - 1)].FinishPoint, false);
    }
}

void KVT_GameController::ShowInstruction() {
    Level_Data* level = CurrentLevelData();
    if (!level)
        return;
    const Objectives_Info* objective =
        platform::CheckedAt(level->Objectives, FinishCount, "Objectives");
    if (!objective)
        return;
    if (Game_Elements.InstructionText)
        Game_Elements.InstructionText->text = objective->Instruction;
    ++FinishCount;
}

void KVT_GameController::GameTimer() {
    if (TimerPaused || clockHeldAtFinish_)
        return;
    GameManager& session = GameManager::Instance();
    const bool lost = session.GameStatus == "Loose";
    // The clock stops at zero: a level authored as 0:00 shows 00:00, not 00:-1.
    if (LevelTime > 0.0f && !lost && session.Objectives >= 1)
        LevelTime -= 1.0f;

    const int t = static_cast<int>(LevelTime);
    minutes = t / 60;
    seconds = t % 60;
    time = TwoDigits(minutes) + ":" + TwoDigits(seconds);
    if (Game_Elements.Timer_txt)
        Game_Elements.Timer_txt->text = time;

    if (LevelTime > 0.0f && LevelTime <= 15.0f) {
        if (Game_Elements.Timer_txt)
            Game_Elements.Timer_txt->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        Show(SFX_Elements.CountDown, true);
        if (session.Objectives <= 0)
            Show(SFX_Elements.CountDown, false);
    } else if (t <= 0 && session.GameStatus != "Loose" && session.Objectives >= 1) {
        // Decided on whole seconds at or below zero, so no clock value can slip past the loss.
        Show(SFX_Elements.CountDown, false);
        session.GameLoose(GameManager::kTimeUp);
    }
}

void KVT_GameController::SpecifyCurrentLevel() {
    currentLevel = GameManager::Instance().CurrentLevel;
}

void KVT_GameController::OnLevelCheck(int reasonIndex) {
    GameManager& session = GameManager::Instance();
    Level_Data* level = CurrentLevelData();
    const bool hasObjectives = level && !level->Objectives.empty();
    const bool lost = session.GameStatus == "Loose";

    if (session.Objectives >= 1 && !lost) {
        // One objective done and more to go: move the finish point and instruction on, and let
        // the clock, held while the finale played, count again. Only that hold is lifted: a
        // pause that something else asked for through the session stays.
        clockHeldAtFinish_ = false;
        if (hasObjectives)
            ActivateFinishPoint();
        else
            platform::Log::Warning("No Objectives have been defined in the inspector !");
        return;
    }
    if (session.Objectives != 0) {
        ++lossCount_;
        DisableAudio();
        if (ReasonBased)
            SetGameOverReason(reasonIndex);
        PlayOutcomeSound(SFX_Elements.LevelFailedSFX);
        StartSequence(OnLevelStatus());
        return;
    }
    // The last objective is done, whatever happened before.
    if (hasObjectives)
        ActivateFinishPoint();
    else
        platform::Log::Warning("No Objectives have been defined in the inspector !");
    if (level && level->GiveReward)
        GiveRewards();
    DisableAudio();
    PlayOutcomeSound(SFX_Elements.LevelCompleteSFX);
    StartSequence(OnLevelStatus());
}

platform::Sequence KVT_GameController::OnLevelStatus() {
    GameManager& session = GameManager::Instance();
    // The clock is over for this run, whatever comes next.
    CancelInvoke();
    session.PauseTimer();
    Show(SFX_Elements.CountDown, false);

    if (session.GameStatus == "Loose") {
        const int loss = lossCount_;
        co_await platform::WaitGame(GameLooseDelay);
        Show(Game_Elements.ReviveLevel, true);
        co_await platform::WaitReal(1.5f);
        KVT_SaveLoad::SaveProgress();
        // A rewarded video may already have put the car back on the track (the revive clears
        // the loss), or the revived run may have been lost again, which brings its own dialog
        // and freeze. Freezing then would stop a run that is meant to go on.
        if (session.GameStatus == "Loose" && loss == lossCount_)
            platform::Time::SetTimeScale(0.0f);
        co_return;
    }

    MuteCar();
    if (!session.UserLevel)
        UpdateLevel();
    RecordRace(CurrentLevelData());
    co_await platform::WaitGame(GameWinDelay);

    Level_Data* level = CurrentLevelData();
    if (session.UserLevel) {
        Show(Game_Elements.LevelComplete, true);
    } else if (currentLevel == PlayableLevels) {
        // The final level pays its fixed amount on every win.
        SaveData* save = SaveData::Instance();
        if (save && level)
            save->Coins = platform::SaturatingAdd(save->Coins, level->RewardAmount);
        Show(Game_Elements.FinalComplete, true);
        co_await platform::WaitReal(0.25f);
        ShowAds(SequenceID);
        const std::string name = "level_" + std::to_string(currentLevel) + "_completed";
        AnalyticsEvents::Event(name, name, "completed");
    } else {
        PayCompletionReward(level);
        if (currentLevel % 3 == 0 && !platform::PlayerPrefs::HasKey("RateUS"))
            Show(rateUSPanel, true);
        Show(Game_Elements.LevelComplete, true);
        const std::string name = LevelEventName(TrackOfSession(session), currentLevel, "completed");
        AnalyticsEvents::Event(name, name, "completed");
    }
    co_await platform::WaitReal(1.5f);
    KVT_SaveLoad::SaveProgress();
    platform::Time::SetTimeScale(0.0f);
}

void KVT_GameController::PayCompletionReward(const Level_Data* level) {
    SaveData* save = SaveData::Instance();
    if (!save)
        return;
    const int globalLevel = GameManager::Instance().CurrentLevel;
    const TrackInfo& track = TrackOfSession(GameManager::Instance());
    std::optional<std::vector<bool>>& list = save->*track.rewards;
    const long long index = static_cast<long long>(globalLevel) - track.offset - 1;
    if (track.track == Track::Time) {
        if (timeReward) {
            if (platform::Transform* parent = timeReward->transform().parent())
                parent->gameObject().SetActive(false);
        }
        Show(bestTime, true);
    }
    GrowRewardList(list, track);
    // A list that is absent or too short for this level (free driving asks for entry 95 of
    // the career list) pays nothing: the fault is logged and no entry is written.
    bool paid = true;
    if (!CheckedGetFlag(list, index, track.rewardsName, &paid) || paid || !level)
        return;
    const int amount = level->RewardAmount;
    randTime = platform::Random::Range(0, 60);
    if (rewardtxt)
        rewardtxt->text = std::to_string(amount);
    if (timeReward)
        timeReward->text = std::to_string(randTime);
    const int total = platform::SaturatingAdd(amount, randTime);
    if (totalReward)
        totalReward->text = std::to_string(total);
    save->Coins = platform::SaturatingAdd(save->Coins, total);
    CheckedSetFlag(list, index, track.rewardsName, true);
    KVT_SaveLoad::SaveProgress();
}

void KVT_GameController::RecordRace(const Level_Data* level) {
    const GameManager& session = GameManager::Instance();
    // Free driving runs as career by its flags; its records are its own.
    const std::string_view mode = TrackOfLevel(session.SpecialMode, session.MegamRampMode,
                                               session.TimeTrialMode, currentLevel)
                                      .name;
    const Medal medal =
        level && level->Medals ? MedalFor(*level->Medals, raceSeconds) : Medal::None;
    BestTimes& records = BestTimes::Live();
    // A user level plays under a track's number but is not that track's level: its time is
    // neither compared with nor kept as that level's record.
    const BestTimes::Record* before =
        session.UserLevel ? nullptr : records.Find(mode, currentLevel);
    const float previousBest = before ? before->seconds : 0.0f;
    const bool newBest =
        !session.UserLevel && records.RecordWin(mode, currentLevel, raceSeconds, medal);
    if (bestTimeText && session.TimeTrialMode)
        bestTimeText->text =
            BestTimeLine(raceSeconds, before ? std::optional<float>(previousBest) : std::nullopt);
    if (!medalLine)
        return;
    std::string line(medal == Medal::None ? std::string_view("no medal") : MedalName(medal));
    line.append(" ").append(RaceTimeText(raceSeconds));
    if (before)
        line.append(newBest ? " - new best, was " : " - best ").append(RaceTimeText(previousBest));
    medalLine->text = line;
}

void KVT_GameController::SetGameOverReason(int reasonIndex) {
    if (reasonIndex < 0 || static_cast<std::size_t>(reasonIndex) >= States.size()) {
        platform::Log::Error("Game over reason for index " + std::to_string(reasonIndex) +
                             " does not exist !");
        return;
    }
    const GameOver& state = States[static_cast<std::size_t>(reasonIndex)];
    Show(Game_Elements.ReasonObject, true);
    if (Game_Elements.GameOverLogo)
        Game_Elements.GameOverLogo->sprite = state.Icon;
    if (Game_Elements.GameOverText)
        Game_Elements.GameOverText->text = state.Reason;
}

void KVT_GameController::GiveRewards() {
    Level_Data* level = CurrentLevelData();
    if (!level)
        return;
    if (level->RewardLevels.empty()) {
        platform::Log::Error("No rewards have been defined in the inspector !");
        return;
    }
    for (std::size_t b = 0; b < level->RewardLevels.size(); ++b)
        CalculateRewardAmount(static_cast<int>(b));
}

void KVT_GameController::CalculateRewardAmount(int index) {
    Level_Data* level = CurrentLevelData();
    if (!level)
        return;
    const Reward_Data* band = platform::CheckedAt(level->RewardLevels, index, "RewardLevels");
    if (!band)
        return;
    const long long total = level->Minutes * 60LL + level->Seconds;
    // A level without a clock of its own keeps all of it.
    TimePerct =
        total == 0 ? 100.0f : static_cast<float>(LevelTime / static_cast<double>(total) * 100.0);
    const int percent = TruncatedPercent(TimePerct);
    if (percent < band->MinTime || percent > band->MaxTime)
        return;
    for (std::size_t j = 0; j < band->RewardInfo.size(); ++j) {
        const Reward_Info& info = band->RewardInfo[j];
        reward = info.RewardAmount;
        const char* type = nullptr;
        if (info.RewardType == RewardTypes::Coins)
            type = "Coins";
        else if (info.RewardType == RewardTypes::Other)
            type = "Other";
        if (type) {
            platform::Log::Info("Reward # " + std::to_string(j) + "-> " + std::to_string(reward) +
                                " " + type);
        }
    }
}

void KVT_GameController::UpdateLevel() {
    SaveData* save = SaveData::Instance();
    if (!save)
        return;
    // Only a win of the newest open level of a track opens the next one.
    const TrackInfo& track = TrackOfSession(GameManager::Instance());
    if (!track.counter)
        return;
    int& open = save->*track.counter;
    const int won = currentLevel - track.offset;
    if (won == open) {
        open = won + 1;
        KVT_SaveLoad::SaveProgress();
    }
}

void KVT_GameController::FailEvent() {
    MuteCar();
    const std::string name =
        LevelEventName(TrackOfSession(GameManager::Instance()), currentLevel, "fail");
    AnalyticsEvents::Event(name, name, "fail");
}

void KVT_GameController::DisableAudio() {
    for (platform::GameObject* loop : SFX_Elements.BGMusicLoops)
        Show(loop, false);
}

void KVT_GameController::EnableAudio() {
    for (platform::GameObject* loop : SFX_Elements.BGMusicLoops)
        Show(loop, true);
}

void KVT_GameController::PauseGame() {
    ShowAds(SequenceID);
    platform::Time::SetTimeScale(0.0f);
    platform::AudioListener::SetPause(true);
}

void KVT_GameController::ResumeGame() {
    LoadAds();
    platform::Time::SetTimeScale(1.0f);
    platform::AudioListener::SetPause(false);
}

void KVT_GameController::RetryLevel() {
    Show(Game_Elements.LoadingScreen, true);
    platform::AudioListener::SetPause(false);
    platform::SceneManager::LoadScene(platform::SceneManager::GetActiveScene().buildIndex);
}

void KVT_GameController::NextLevel() {
    // A catalogue entry without a level (no objectives) is a number the game does not ship:
    // the track ends before its number range does.
    const bool nextShipped = currentLevel >= 0 &&
                             static_cast<std::size_t>(currentLevel) < Levels.size() &&
                             !Levels[static_cast<std::size_t>(currentLevel)].Objectives.empty();
    if (EndsNumberRange(currentLevel) || (currentLevel != PlayableLevels && !nextShipped)) {
        // The last level of its track: back to where the player chose it.
        Show(Game_Elements.LoadingScreen, true);
        platform::AudioListener::SetPause(false);
        platform::SceneManager::LoadScene(SceneName(PreviousScene));
        return;
    }
    if (currentLevel == PlayableLevels)
        return;
    ++GameManager::Instance().CurrentLevel;
    Show(Game_Elements.LoadingScreen, true);
    platform::AudioListener::SetPause(false);
    platform::SceneManager::LoadScene(SceneName(NextScene));
}

void KVT_GameController::MainMenu() {
    Show(Game_Elements.LoadingScreen, true);
    platform::AudioListener::SetPause(false);
    platform::SceneManager::LoadScene(SceneName(PreviousScene));
}

void KVT_GameController::ShowAds(int id) {
    KVT_AdsManager::ShowInterstitial(id, this);
}

void KVT_GameController::PlayTween() {
    Show(tweenObj, true);
    for (platform::GameObject* object : {tweenObj, tweenObjStar}) {
        if (!object)
            continue;
        if (platform::Tween* tween = object->GetComponent<platform::Tween>())
            tween->Restart();
    }
}

void KVT_GameController::PromoPilvo() {
    OpenPromotion(GameConfig::Instance().promotion.pilvo);
}

void KVT_GameController::PromoMarnek() {
    OpenPromotion(GameConfig::Instance().promotion.marnek);
}

void KVT_GameController::PromoSollet() {
    OpenPromotion(GameConfig::Instance().promotion.sollet);
}

void KVT_GameController::PromoTrebin() {
    OpenPromotion(GameConfig::Instance().promotion.trebin);
}

void KVT_GameController::OpenPromotion(const std::string& packageId) {
    // The identifier becomes part of a link handed to the system; anything that is not a
    // plain package name could turn it into a different link.
    if (!IsPackageIdentifier(packageId)) {
        platform::Log::Warning("Promotion link not opened: \"" + packageId +
                               "\" is not a package identifier");
        return;
    }
    platform::Application::OpenURL(GameConfig::Instance().promotion.storeLinkPrefix + packageId);
}

void KVT_GameController::MuteCar() {
    if (!playerCar)
        return;
    if (auto* vehicle = playerCar->GetComponent<platform::VehicleController>()) {
        vehicle->minEngineSoundVolume = 0.0f;
        vehicle->maxEngineSoundVolume = 0.0f;
    }
}

void KVT_GameController::PlayOutcomeSound(const platform::AudioClip* clip) {
    if (!clip || !FX_AudioSource)
        return;
    if (auto* source = FX_AudioSource->GetComponent<platform::AudioSource>())
        source->PlayOneShot(clip);
}

Level_Data* KVT_GameController::CurrentLevelData() {
    return platform::CheckedAt(Levels, static_cast<long long>(currentLevel) - 1, "Levels");
}

}  // namespace game
