#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/json.h"

namespace game {

// The player's progress, one record per installation. The members of the save file are these
// fields by name, in this order; the order and the writer below are part of every stored digest.
// Track counters (Level, LevelMegaRamp, LevelSpecial, LevelTime) are the highest open level of
// each track, counted from 1. Reward lists hold one flag per level of a track (entry n - 1).
struct SaveData {
    // 17 cars; the first two are owned from the start.
    static constexpr int kDefaultCarCount = 17;
    // Global level numbers end at free driving's 96, so no track counter can be higher.
    static constexpr int kMaxTrackCounter = 96;

    int Level = 1;
    int LevelRace = 1;  // kept in the file, read by nothing
    int LevelMegaRamp = 1;
    int LevelSpecial = 1;
    int LevelTime = 1;
    int Coins = 0;
    int Gems = 0;  // kept in the file and covered by the digest, read by nothing
    std::vector<bool> Cars = DefaultCars();
    // Absent until the level selection screen creates them; written as empty arrays, and an
    // empty array reads back as absent.
    std::optional<std::vector<bool>> LevelReward;
    std::optional<std::vector<bool>> LevelRewardRace;  // never created
    std::optional<std::vector<bool>> LevelRewardMegaRamp;
    std::optional<std::vector<bool>> LevelRewardSpecial;
    std::optional<std::vector<bool>> LevelRewardTime;
    // The four reward lists above have been created.
    bool initData = false;
    int currentCar = 0;
    // 64 lower-case hexadecimal characters; absent is written as "".
    std::optional<std::string> hashOfSaveData;

    SaveData() = default;
    // Defaults, then the covered fields from the arguments: the digest input.
    SaveData(int levels, int coins, int gems, std::optional<std::vector<bool>> levelreward,
             std::vector<bool> cars, bool initdata);

    static std::vector<bool> DefaultCars();

    // The live record of this process; nullptr until the session bootstrap installs one.
    static SaveData* Instance();
    // Replaces the live record (nullptr clears it). Pointers to the old record become invalid.
    static void SetInstance(std::unique_ptr<SaveData> record);

    // Every field as a member, in declaration order; absent lists as [], absent text as "".
    platform::Json ToJson() const;
    // Pretty-printed ToJson(): the text of the save file and of the digest input.
    std::string ToJsonText() const;
    // Every member of `file` that names a field replaces it (lists whole); other fields keep
    // their values; unknown members are ignored. A value of the wrong type (or an int out of
    // range, or a file that is not an object) changes nothing and returns false with the member
    // in `error`.
    bool OverwriteFromJson(const platform::Json& file, std::string* error = nullptr);
};

// Reads or writes entry `index` of a reward list through the checked accessor; an absent list
// counts as empty, so asking for any entry of it is the same scene-data fault as an index past
// the end.
bool CheckedGetFlag(const std::optional<std::vector<bool>>& list, long long index,
                    std::string_view field, bool* out);
bool CheckedSetFlag(std::optional<std::vector<bool>>& list, long long index, std::string_view field,
                    bool value);

}  // namespace game
