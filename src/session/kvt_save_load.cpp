#include "session/kvt_save_load.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

constexpr const char* kSaveFileName = "SavedGame.json";

SaveData* LiveRecordOrLog(std::string_view operation) {
    SaveData* live = SaveData::Instance();
    if (!live)
        platform::Log::Error(std::string(operation) + ": no live save record is installed");
    return live;
}

// Whether the last save failed, so that a full disk is reported once and not at every save; and
// whether the file could not be read, after which nothing may replace it.
struct SaveWriteState : platform::EngineService {
    bool failing = false;
    bool unreadable = false;
};

// Parses the file's text; nullopt with the reason when its bytes cannot be used at all.
std::optional<SaveData> ParseSaveFile(const std::string& text, const SaveData& base,
                                      std::string* error) {
    std::optional<platform::Json> json = platform::ParseJson(text, error);
    if (!json)
        return std::nullopt;
    SaveData record = base;
    if (!record.OverwriteFromJson(*json, error))
        return std::nullopt;
    return record;
}

// Moves a file that cannot be used out of the way before the defaults replace it, so a player's
// file is never destroyed unseen.
// A file that fails the digest was most likely edited by hand, so that is only noted; a file
// that cannot be read at all is an error.
void KeepBadFile(const std::string& path, const std::string& reason, platform::LogLevel level) {
    std::string keptAs;
    platform::IoStatus moved = platform::KeepAside(path, &keptAs);
    if (moved) {
        platform::Log::Write(
            level, "Save file " + path + " could not be used (" + reason + "); kept as " + keptAs);
    } else {
        platform::Log::Error("Save file " + path + " could not be used (" + reason +
                             ") and could not be kept: " + moved.error);
    }
}

// Values that pass the digest but would break a screen or the arithmetic (a file edited and
// re-stamped by hand, or written by a faulty build): each is mended with one warning, and the
// rest of the progress stays. Returns whether anything changed.
bool RepairLoadedRecord(SaveData& record, const std::string& path) {
    bool repaired = false;
    auto warn = [&](const std::string& field, const std::string& was, const std::string& now) {
        platform::Log::Warning("Save file " + path + ": " + field + " was " + was +
                               ", repaired to " + now);
        repaired = true;
    };
    for (auto [field, counter] :
         {std::pair{"Level", &SaveData::Level}, std::pair{"LevelRace", &SaveData::LevelRace},
          std::pair{"LevelMegaRamp", &SaveData::LevelMegaRamp},
          std::pair{"LevelSpecial", &SaveData::LevelSpecial},
          std::pair{"LevelTime", &SaveData::LevelTime}}) {
        int& value = record.*counter;
        const int mended = std::clamp(value, 1, SaveData::kMaxTrackCounter);
        if (mended != value) {
            warn(field, std::to_string(value), std::to_string(mended));
            value = mended;
        }
    }
    for (auto [field, amount] :
         {std::pair{"Coins", &SaveData::Coins}, std::pair{"Gems", &SaveData::Gems}}) {
        if (record.*amount < 0) {
            warn(field, std::to_string(record.*amount), "0");
            record.*amount = 0;
        }
    }
    const std::vector<bool> defaults = SaveData::DefaultCars();
    if (record.Cars.size() < defaults.size()) {
        const std::size_t had = record.Cars.size();
        record.Cars.insert(record.Cars.end(), defaults.begin() + static_cast<std::ptrdiff_t>(had),
                           defaults.end());
        warn("Cars", std::to_string(had) + " entries", std::to_string(defaults.size()));
    }
    if (record.currentCar < 0 ||
        static_cast<std::size_t>(record.currentCar) >= record.Cars.size()) {
        warn("currentCar", std::to_string(record.currentCar), "0");
        record.currentCar = 0;
    }
    return repaired;
}

}  // namespace

std::string KVT_SaveLoad::GetSavePath() {
    return platform::PathJoin(platform::Application::persistentDataPath(), kSaveFileName);
}

SaveData KVT_SaveLoad::SaveObjectCreator() {
    SaveData* live = LiveRecordOrLog("SaveObjectCreator");
    if (!live)
        return SaveData();
    return SaveData(live->Level, live->Coins, live->Gems, live->LevelReward, live->Cars,
                    live->initData);
}

std::string KVT_SaveLoad::SaveObjectJSON() {
    return SaveObjectCreator().ToJsonText();
}

std::string KVT_SaveLoad::HashGenerator(std::string_view saveContent) {
    return platform::Sha256Hex(saveContent);
}

void KVT_SaveLoad::SaveProgress() {
    SaveData* live = LiveRecordOrLog("SaveProgress");
    SaveWriteState& state = platform::Service<SaveWriteState>();
    if (!live || state.unreadable)
        return;
    const std::string path = GetSavePath();
    std::optional<std::string> previousHash = live->hashOfSaveData;
    live->hashOfSaveData = HashGenerator(SaveObjectJSON());
    platform::IoStatus written = platform::WriteFileAtomic(path, live->ToJsonText());
    if (!written) {
        // The old file is still whole and still matches the old digest; the next save retries.
        live->hashOfSaveData = std::move(previousHash);
        if (!state.failing)
            platform::Log::Error("Saving progress to " + path + " failed: " + written.error);
        state.failing = true;
    } else if (state.failing) {
        state.failing = false;
        platform::Log::Info("Saving progress to " + path + " works again");
    }
}

void KVT_SaveLoad::LoadProgress() {
    SaveData* live = LiveRecordOrLog("LoadProgress");
    if (!live)
        return;
    const std::string path = GetSavePath();
    platform::RemoveLeftoverTempFiles(path);
    if (!platform::FileExists(path)) {
        platform::Log::Info("New Game Creation Successful --> " + path);
        SaveProgress();
        return;
    }

    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error);
    if (!text) {
        // Not damaged: the bytes may be fine (a permission, a disk error). Starting over would
        // write the defaults over the player's progress, so the game stops and leaves it.
        platform::Service<SaveWriteState>().unreadable = true;
        platform::Log::Error("Save file " + path + " cannot be read (" + error +
                             "); it is left as it is and the game stops");
        platform::Application::Quit();
        return;
    }
    std::optional<SaveData> read = ParseSaveFile(*text, *live, &error);
    bool verified = false;
    if (read) {
        *live = std::move(*read);
        verified = live->hashOfSaveData == HashGenerator(SaveObjectJSON());
        if (!verified)
            KeepBadFile(path, "it does not match its digest", platform::LogLevel::Info);
    } else {
        KeepBadFile(path, error, platform::LogLevel::Error);
    }
    if (!verified) {
        // Reset in place, so that pointers to the live record held by callers stay valid.
        *live = SaveData();
        DeleteProgress();
        SaveProgress();
        platform::Log::Warning("Save file modification detected, Resetting your progress !");
    } else if (RepairLoadedRecord(*live, path)) {
        SaveProgress();
    }
    platform::Log::Info("Game Load Successful --> " + path);
}

void KVT_SaveLoad::DeleteProgress() {
    const std::string path = GetSavePath();
    if (!platform::FileExists(path))
        return;
    platform::IoStatus deleted = platform::DeleteFile(path);
    if (!deleted)
        platform::Log::Error("Deleting progress failed: " + deleted.error);
}

}  // namespace game
