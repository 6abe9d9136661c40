/*
 * Keeps integer settings in memory and writes the whole set back to one JSON file on every change.
 * The file is loaded by the first call that needs it, and every PrefsStore method here passes
 * through that load. The PlayerPrefs functions forward to the PrefsStore found in the service
 * registry.
 */
#include "platform/storage/player_prefs.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/storage.h"

namespace platform {

namespace {

// The value as an int, or nullopt when it is anything else (never narrowed).
std::optional<int> AsInt(const Json& value) {
    // Tested first because the library also counts unsigned values as integers, and reading
    // 18446744073709551615 as signed would give -1. Here 3000000000 is above the int maximum of
    // 2147483647 and gives nullopt.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return std::nullopt;
        return static_cast<int>(v);
    }
    return std::nullopt;
}

}  // namespace

void PrefsStore::EnsureLoaded() {
    if (loaded_)
        return;
    // Set before the work, so a failed load is neither retried nor logged again.
    loaded_ = true;
    RemoveLeftoverTempFiles(path_);
    if (!FileExists(path_))
        return;
    std::string error;
    auto text = ReadFile(path_, &error);
    if (!text) {
        // Makes Save return early; changes then last only in memory.
        unreadable_ = true;
        Log::Error("Preferences file " + path_ + " cannot be read (" + error +
                   "); it is left as it is and no setting is saved");
        return;
    }
    std::optional<Json> json = ParseJson(*text, &error);
    if (!json || !json->is_object()) {
        // Kept aside, so that the next change does not write over settings that might still be
        // recovered by hand.
        std::string keptAs;
        IoStatus kept = KeepAside(path_, &keptAs);
        Log::Warning("Preferences file " + path_ + " is unreadable (" +
                     (error.empty() ? "not an object" : error) + "); starting empty" +
                     (kept ? ", kept as " + keptAs : ", could not keep it: " + kept.error));
        return;
    }
    std::string unusable;
    // Unusable entries are stored as well, so the next Save writes them back instead of losing
    // them.
    for (auto it = json->begin(); it != json->end(); ++it) {
        if (!AsInt(it.value()))
            unusable += (unusable.empty() ? "" : ", ") + it.key();
        entries_[it.key()] = it.value();
    }
    if (!unusable.empty()) {
        Log::Warning("Preferences file " + path_ + ": entries that are not whole numbers in the " +
                     "int range are ignored and kept as they are: " + unusable);
    }
}

// An entry that is not an int counts as absent, in line with GetInt returning its fallback for it.
bool PrefsStore::HasKey(std::string_view key) {
    EnsureLoaded();
    auto it = entries_.find(key);
    return it != entries_.end() && AsInt(it->second);
}

int PrefsStore::GetInt(std::string_view key, int fallback) {
    EnsureLoaded();
    auto it = entries_.find(key);
    if (it == entries_.end())
        return fallback;
    return AsInt(it->second).value_or(fallback);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    entries_[std::string(key)] = value;
    Save();
}

// An absent key returns before Save, so the file is not rewritten for nothing.
void PrefsStore::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = entries_.find(key);
    if (it == entries_.end())
        return;
    entries_.erase(it);
    Save();
}

// Loads first, since saving an empty store would otherwise replace the settings already on disk.
void PrefsStore::Save() {
    EnsureLoaded();
    if (unreadable_)
        return;
    Json json = Json::object();
    for (const auto& [k, v] : entries_)
        json[k] = v;
    // A failed write is only logged; entries_ keeps the change, and the next Save writes the full
    // set again.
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
