#pragma once

#include <deque>
#include <string>
#include <vector>

#include "level/kvt_game_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "support/test_scene.h"

namespace level_test {

// A gameplay scene cut down to the level controller: the tagged controller object with its
// clock, instruction and dialog widgets, the outcome sounds and reward texts, two music loops,
// the "SFXController" holder and a catalogue the test fills in before Start() builds it.
struct LevelWorld {
    std::deque<platform::AudioClip> clips;
    std::deque<platform::Sprite> icons;
    testing_support::TestScene scene;
    platform::GameObject* holder = nullptr;
    game::KVT_GameController* controller = nullptr;
    platform::Text* clock = nullptr;
    platform::Text* instruction = nullptr;
    platform::GameObject* warning = nullptr;
    platform::GameObject* sfx = nullptr;

    LevelWorld() {
        sfx = scene.Make("SFXController");
        sfx->transform().SetPosition({3.0f, 1.0f, -2.0f});
        holder = scene.Make("GameController", nullptr, "GameController");
        scene.engine().BeginBuild();
        controller = holder->AddComponent<game::KVT_GameController>();
        game::Game_Dialogues& ui = controller->Game_Elements;
        for (auto [field, name] : {std::pair{&ui.ReviveLevel, "ReviveLevel"},
                                   {&ui.LevelComplete, "LevelComplete"},
                                   {&ui.FinalComplete, "FinalComplete"},
                                   {&ui.LevelFailed, "LevelFailed"},
                                   {&ui.ReasonObject, "ReasonObject"},
                                   {&ui.GameExit, "GameExit"},
                                   {&ui.PauseMenu, "PauseMenu"},
                                   {&ui.HelpScreen, "HelpScreen"},
                                   {&ui.LoadingScreen, "LoadingScreen"},
                                   {&ui.Timer, "Timer"}}) {
            *field = scene.Make(name);
        }
        clock = ui.Timer->AddComponent<platform::Text>();
        ui.Timer_txt = clock;
        instruction = scene.Add<platform::Text>("InstructionText");
        ui.InstructionText = instruction;
        warning = scene.Make("CountDownWarning");
        warning->SetActive(false);
        controller->SFX_Elements.CountDown = warning;

        ui.GameOverLogo = scene.Add<platform::Image>("GameOverLogo");
        ui.GameOverText = scene.Add<platform::Text>("GameOverText");
        controller->SFX_Elements.LevelCompleteSFX = &clips.emplace_back("complete", 2.0f);
        controller->SFX_Elements.LevelFailedSFX = &clips.emplace_back("failed", 2.0f);
        for (const char* name : {"Loop1", "Loop2"})
            controller->SFX_Elements.BGMusicLoops.push_back(scene.Make(name));
        controller->rewardtxt = scene.Add<platform::Text>("RewardText");
        platform::GameObject* bonusRow = scene.Make("TimeRewardRow");
        controller->timeReward = scene.Add<platform::Text>("TimeReward", bonusRow);
        controller->totalReward = scene.Add<platform::Text>("TotalReward");
        for (platform::Text* text :
             {controller->rewardtxt, controller->timeReward, controller->totalReward})
            text->text = "authored";
        controller->bestTime = scene.Make("BestTime");
        controller->bestTime->SetActive(false);
        controller->rateUSPanel = scene.Make("RateUS");
        controller->rateUSPanel->SetActive(false);
    }

    // The one-shot clips played on the effects source, by name.
    std::vector<std::string> OutcomeSounds() const {
        std::vector<std::string> names;
        if (platform::GameObject* fx = controller->FX_AudioSource) {
            for (const platform::AudioClip* clip :
                 fx->GetComponent<platform::AudioSource>()->oneShots())
                names.push_back(clip->name);
        }
        return names;
    }

    // A level entry with its own level object and `objectives` finish points, each with an
    // instruction "Objective <i>".
    game::Level_Data& AddLevel(int objectives = 1) {
        game::Level_Data level;
        const int number = static_cast<int>(controller->Levels.size()) + 1;
        level.LevelObject = scene.Make("Level" + std::to_string(number));
        for (int i = 0; i < objectives; ++i) {
            platform::GameObject* finish =
                scene.Make("Finish" + std::to_string(number) + "_" + std::to_string(i + 1),
                           level.LevelObject, "FinishPoint");
            level.Objectives.push_back({finish, "Objective " + std::to_string(i + 1)});
        }
        controller->Levels.push_back(std::move(level));
        return controller->Levels.back();
    }

    // Ends the build (Awake) and runs the start-up frame (Start).
    void Start() {
        scene.engine().EndBuild();
        scene.Frame(kFrame);
    }

    // Frames of 1/64 s add up exactly, so whole seconds land on the clock's ticks.
    static constexpr float kFrame = 1.0f / 64.0f;
    void Step(float seconds) { scene.Step(seconds, kFrame); }
    void Frame() { scene.Frame(kFrame); }
};

}  // namespace level_test
