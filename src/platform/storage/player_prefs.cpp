#include "platform/storage/player_prefs.h"

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace platform {

void PrefsStore::EnsureLoaded() {
    if (loaded_)
        return;
    loaded_ = true;
    if (!FileExists(path_))
        return;
    std::string error;
    auto text = ReadFile(path_, &error);
    std::optional<Json> json = text ? ParseJson(*text, &error) : std::nullopt;
    if (!json || !json->is_object()) {
        // Kept aside, so that the next change does not write over settings that might still be
        // recovered by hand.
        const std::string keptAs = path_ + ".bad";
        IoStatus kept = RenameFile(path_, keptAs);
        Log::Warning("Preferences file " + path_ + " is unreadable (" +
                     (error.empty() ? "not an object" : error) + "); starting empty" +
                     (kept ? ", kept as " + keptAs : ", could not keep it: " + kept.error));
        return;
    }
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (it.value().is_number_integer())
            ints_[it.key()] = it.value().get<int>();
    }
}

bool PrefsStore::HasKey(std::string_view key) {
    EnsureLoaded();
    return ints_.find(key) != ints_.end();
}

int PrefsStore::GetInt(std::string_view key, int fallback) {
    EnsureLoaded();
    auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    ints_[std::string(key)] = value;
    Save();
}

void PrefsStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = ints_.find(key);
    if (it == ints_.end())
        return;
    ints_.erase(it);
    Save();
}

void PrefsStore::Save() {
    EnsureLoaded();
    Json json = Json::object();
    for (const auto& [k, v] : ints_)
        json[k] = v;
    if (IoStatus status = WriteFileAtomic(path_, DumpJson(json)); !status) {
        Log::Error("Cannot save preferences: " + status.error);
    }
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Service<PrefsStore>().HasKey(key);
}
int PlayerPrefs::GetInt(std::string_view key, int fallback) {
    return Service<PrefsStore>().GetInt(key, fallback);
}
void PlayerPrefs::SetInt(std::string_view key, int value) {
    Service<PrefsStore>().SetInt(key, value);
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Service<PrefsStore>().DeleteKey(key);
}
void PlayerPrefs::Save() {
    Service<PrefsStore>().Save();
}

}  // namespace platform
