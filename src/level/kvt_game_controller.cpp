#include "level/kvt_game_controller.h"

#include <string>

#include <glm/glm.hpp>

#include "platform/application.h"
#include "platform/audio_listener.h"
#include "platform/audio_source.h"
#include "platform/checked.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/text.h"
#include "platform/time.h"
#include "platform/transform.h"
#include "services/analytics_events.h"
#include "services/kvt_ads_manager.h"
#include "session/game_manager.h"
#include "session/session_bootstrap.h"

namespace game {

namespace {

void Show(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

// At least two digits, as the clock shows them ("07", "-1", "123").
std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    if (value >= 0 && value < 10)
        text.insert(0, "0");
    return text;
}

// The analytics name of the level start, by mode; career and free driving share "level_".
std::string StartedEventName(const GameManager& session, int level) {
    if (session.TimeTrialMode)
        return "time_level_" + std::to_string(level) + "_started";
    if (session.MegamRampMode)
        return "mega_level_" + std::to_string(level - 20) + "_started";
    if (session.SpecialMode)
        return "special_level_" + std::to_string(level - 35) + "_started";
    return "level_" + std::to_string(level) + "_started";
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
    if (GamePlayBG)
        GamePlayBG->volume = session.soundVal;
    Init();
    platform::Application::SetTargetFrameRate(300);
    platform::QualitySettings::SetVSyncCount(0);
    platform::Screen::SetSleepTimeout(platform::Screen::NeverSleep);
    std::string name = StartedEventName(session, currentLevel);
    AnalyticsEvents::Event(name, name, "started");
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
    if (TimerPaused)
        return;
    GameManager& session = GameManager::Instance();
    const bool lost = session.GameStatus == "Loose";
    if (LevelTime >= 0.0f && !lost && session.Objectives >= 1)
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
    } else if (LevelTime == 0.0f && session.GameStatus != "Loose" && session.Objectives >= 1) {
        Show(SFX_Elements.CountDown, false);
        session.GameLoose(0);
    }
}

void KVT_GameController::SpecifyCurrentLevel() {
    currentLevel = GameManager::Instance().CurrentLevel;
}

void KVT_GameController::OnLevelCheck(int /*reasonIndex*/) {}

platform::Sequence KVT_GameController::OnLevelStatus() {
    co_return;
}

void KVT_GameController::SetGameOverReason(int /*reasonIndex*/) {}
void KVT_GameController::GiveRewards() {}
void KVT_GameController::CalculateRewardAmount(int /*index*/) {}
void KVT_GameController::UpdateLevel() {}
void KVT_GameController::FailEvent() {}
void KVT_GameController::DisableAudio() {}
void KVT_GameController::EnableAudio() {}
void KVT_GameController::PauseGame() {}
void KVT_GameController::ResumeGame() {}
void KVT_GameController::RetryLevel() {}
void KVT_GameController::NextLevel() {}
void KVT_GameController::MainMenu() {}
void KVT_GameController::ShowAds(int /*id*/) {}
void KVT_GameController::PlayTween() {}
void KVT_GameController::PromoPilvo() {}
void KVT_GameController::PromoMarnek() {}
void KVT_GameController::PromoSollet() {}
void KVT_GameController::PromoTrebin() {}

Level_Data* KVT_GameController::CurrentLevelData() {
    return platform::CheckedAt(Levels, static_cast<long long>(currentLevel) - 1, "Levels");
}

}  // namespace game
