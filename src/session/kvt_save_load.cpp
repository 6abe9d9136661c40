#include "session/kvt_save_load.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/application.h"
#include "platform/core/log.h"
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

// A crash between creating and renaming a temporary file leaves it behind; it holds nothing the
// real file does not, so it is cleared at the next load.
void RemoveLeftoverTempFiles(const std::string& savePath) {
    namespace fs = std::filesystem;
    const fs::path path(savePath);
    const std::string prefix = path.filename().string() + ".tmp.";
    std::error_code ec;
    fs::directory_iterator it(path.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            platform::DeleteFile(it->path().string());
    }
}

// Reads and parses the file; nullopt with the reason when it cannot be used at all.
std::optional<SaveData> ReadSaveFile(const std::string& path, const SaveData& base,
                                     std::string* error) {
    std::optional<std::string> text = platform::ReadFile(path, error);
    if (!text)
        return std::nullopt;
    std::optional<platform::Json> json = platform::ParseJson(*text, error);
    if (!json)
        return std::nullopt;
    SaveData record = base;
    if (!record.OverwriteFromJson(*json, error))
        return std::nullopt;
    return record;
}

// Keeps a file that could not be read beside the save, so a reset never destroys it unseen.
void KeepBadFile(const std::string& path, const std::string& reason) {
    const std::string keptAs = path + ".bad";
    platform::IoStatus moved = platform::RenameFile(path, keptAs);
    if (moved) {
        platform::Log::Error("Save file " + path + " could not be used (" + reason + "); kept as " +
                             keptAs);
    } else {
        platform::Log::Error("Save file " + path + " could not be used (" + reason +
                             ") and could not be kept: " + moved.error);
    }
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
    if (!live)
        return;
    const std::string path = GetSavePath();
    std::optional<std::string> previousHash = live->hashOfSaveData;
    live->hashOfSaveData = HashGenerator(SaveObjectJSON());
    platform::IoStatus written = platform::WriteFileAtomic(path, live->ToJsonText());
    if (!written) {
        // The old file is still whole and still matches the old digest; the next save retries.
        live->hashOfSaveData = std::move(previousHash);
        platform::Log::Error("Saving progress to " + path + " failed: " + written.error);
    }
}

void KVT_SaveLoad::LoadProgress() {
    SaveData* live = LiveRecordOrLog("LoadProgress");
    if (!live)
        return;
    const std::string path = GetSavePath();
    RemoveLeftoverTempFiles(path);
    if (!platform::FileExists(path)) {
        platform::Log::Info("New Game Creation Successful --> " + path);
        SaveProgress();
        return;
    }

    std::string error;
    std::optional<SaveData> read = ReadSaveFile(path, *live, &error);
    bool verified = false;
    if (read) {
        *live = std::move(*read);
        verified = live->hashOfSaveData == HashGenerator(SaveObjectJSON());
    } else {
        KeepBadFile(path, error);
    }
    if (!verified) {
        // Reset in place, so that pointers to the live record held by callers stay valid.
        *live = SaveData();
        DeleteProgress();
        SaveProgress();
        platform::Log::Warning("Save file modification detected, Resetting your progress !");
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
