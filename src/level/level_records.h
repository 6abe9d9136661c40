#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/medal.h"

namespace platform {
class GameObject;
class Transform;
class Image;
class Text;
struct AudioClip;
struct Sprite;
}  // namespace platform

namespace game {

// The level controller's authored records. Every value comes from the scene data; the
// initialisers only keep an unset field from being garbage. Pointers are non-owning references
// to objects of the gameplay scene and live as long as it does.

enum class RewardTypes { Coins = 0, Other = 1 };

struct Reward_Info {
    RewardTypes RewardType = RewardTypes::Coins;
    int RewardAmount = 0;
};

// One time band of the win check: whole percent of the level clock still left, both bounds
// inclusive.
struct Reward_Data {
    int MinTime = 0;
    int MaxTime = 0;
    std::vector<Reward_Info> RewardInfo;
};

struct Objectives_Info {
    // The objective's finish trigger; may be unset, and is then skipped when shown or hidden.
    platform::GameObject* FinishPoint = nullptr;
    // Shown to the player while the objective is current.
    std::string Instruction;
};

// An object moved to its spawn point at level set-up.
struct ItemSpawner {
    platform::GameObject* Item = nullptr;
    // Only its world position and rotation are used.
    platform::Transform* SpawnPoint = nullptr;
};

// One level of the catalogue; entry n - 1 for global level number n. What its level file
// decides comes from LevelDataFrom (level_file.h); the scene builder adds the objects.
struct Level_Data {
    // Root of the level's geometry and props: shown for the level played, destroyed otherwise.
    platform::GameObject* LevelObject = nullptr;
    std::vector<ItemSpawner> Items;
    // Completed strictly in list order.
    std::vector<Objectives_Info> Objectives;
    bool isTimeBased = false;
    // Clock start value: Minutes * 60 + Seconds.
    int Minutes = 0;
    int Seconds = 0;
    bool GiveReward = false;
    std::vector<Reward_Data> RewardLevels;
    // Completion reward in coins.
    int RewardAmount = 0;
    // Race times of the medals; a level without them gives none.
    std::optional<MedalTimes> Medals;
};

// One game-over reason, by reason index.
struct GameOver {
    const platform::Sprite* Icon = nullptr;
    std::string Reason;
};

// The level screen's widgets.
struct Game_Dialogues {
    platform::GameObject* ReviveLevel = nullptr;
    platform::GameObject* LevelComplete = nullptr;
    platform::GameObject* FinalComplete = nullptr;
    platform::GameObject* LevelFailed = nullptr;
    platform::GameObject* ReasonObject = nullptr;
    platform::Image* GameOverLogo = nullptr;
    platform::Text* GameOverText = nullptr;
    platform::GameObject* GameExit = nullptr;
    platform::GameObject* PauseMenu = nullptr;
    platform::GameObject* HelpScreen = nullptr;
    platform::GameObject* LoadingScreen = nullptr;
    platform::GameObject* Timer = nullptr;
    platform::Text* Timer_txt = nullptr;
    platform::Text* InstructionText = nullptr;
};

struct SFX_Objects {
    // Each plays a music loop while active.
    std::vector<platform::GameObject*> BGMusicLoops;
    const platform::AudioClip* LevelCompleteSFX = nullptr;
    const platform::AudioClip* LevelFailedSFX = nullptr;
    // The warning shown during the clock's last 15 seconds.
    platform::GameObject* CountDown = nullptr;
};

}  // namespace game
