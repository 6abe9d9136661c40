/*
 * Forwards saving and loading to KVT_SaveLoad and adds two checks that look at the file on disk
 * without touching the live record. FileVerifies parses into a SaveData of its own and compares
 * digests there.
 */
#include "session/progress.h"

#include <optional>

#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "session/kvt_save_load.h"
#include "session/save_data.h"

namespace game::progress {

void Save() {
    KVT_SaveLoad::SaveProgress();
}

void Load() {
    KVT_SaveLoad::LoadProgress();
}

std::string SavePath() {
    return KVT_SaveLoad::GetSavePath();
}

bool FileReadable(std::string& why) {
    const std::string path = KVT_SaveLoad::GetSavePath();
    std::string error;
    // A file that does not exist passes too: there is nothing a new game could overwrite.
    if (!platform::FileExists(path) || platform::ReadFile(path, &error))
        return true;
    why = "the save file cannot be read (" + error +
          "); it is left as it is: make it readable, or move it away to start a new game";
    return false;
}

bool FileVerifies(std::string& why) {
    std::string error;
    auto text = platform::ReadFile(KVT_SaveLoad::GetSavePath(), &error);
    auto json = text ? platform::ParseJson(*text, &error) : std::nullopt;
    SaveData file;
    if (!json || !file.OverwriteFromJson(*json, &error)) {
        why = "the save file cannot be read: " + error;
        return false;
    }
    // Only these six fields reach the digest. The constructor leaves the rest, hashOfSaveData
    // among them, at their defaults, so a different currentCar gives the same digest.
    SaveData covered(file.Level, file.Coins, file.Gems, file.LevelReward, file.Cars, file.initData);
    if (file.hashOfSaveData != KVT_SaveLoad::HashGenerator(covered.ToJsonText())) {
        why = "the save file does not match its digest";
        return false;
    }
    return true;
}

}  // namespace game::progress
