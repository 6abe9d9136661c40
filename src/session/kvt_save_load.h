#pragma once

#include <string>
#include <string_view>

#include "session/save_data.h"

namespace game {

// Writes the live save record to "SavedGame.json" in the data folder and reads it back, guarded
// by a SHA-256 digest over the covered fields (Level, Coins, Gems, initData, Cars, LevelReward).
// Synchronous, main thread only. SaveProgress, SaveObjectCreator and LoadProgress need a live
// record (SaveData::SetInstance); without one they log an error and do nothing.
class KVT_SaveLoad {
  public:
    static std::string GetSavePath();
    // The digest input: defaults plus the live record's covered fields.
    static SaveData SaveObjectCreator();
    static std::string SaveObjectJSON();
    // SHA-256 of the UTF-8 bytes, 64 lower-case hexadecimal characters.
    static std::string HashGenerator(std::string_view saveContent);
    // Stamps the live record with a fresh digest and replaces the file atomically. A failed
    // write leaves the old file and the live record as they were; it is logged once until a
    // save succeeds again (a full disk fails every save).
    static void SaveProgress();
    // Reads the file into the live record and verifies it; a new file when there is none, the
    // defaults and a fresh file when it fails the check or cannot be read (the old one kept as
    // SavedGame.json.bad.1, older copies shifted up to .bad.5). Values that verify but cannot be
    // played (a track counter below 1 or past every level, negative coins or gems, a short car
    // list, a current car outside it) are repaired, each with a warning, and saved. A file that
    // exists but cannot be read (no permission, a disk error) is not damaged: it is left as it
    // is, an error says why, the application is asked to quit and no later save replaces it.
    static void LoadProgress();
    static void DeleteProgress();
};

}  // namespace game
