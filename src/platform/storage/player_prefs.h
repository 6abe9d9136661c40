#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/engine_service.h"
#include "platform/storage/json.h"

namespace platform {

// The persistent key-value store's contents: a small JSON file in the data folder, loaded on
// first use and rewritten atomically on every change so that nothing set is lost.
// Entries the game cannot use as an int (text, fractions, numbers beyond the int range, lists)
// are kept as they are and written back unchanged: a newer build or a player may have put them
// there. To the game they are absent: HasKey says no and GetInt gives the fallback.
// A file that exists but cannot be read (a permission, a disk error) is not damaged: it is left
// as it is, with an error, and this run writes no settings over it.
class PrefsStore : public EngineService {
  public:
    explicit PrefsStore(std::string path) : path_(std::move(path)) {}

    bool HasKey(std::string_view key);
    int GetInt(std::string_view key, int fallback);
    void SetInt(std::string_view key, int value);
    void DeleteKey(std::string_view key);
    void Save();
    const std::string& path() const { return path_; }

  private:
    void EnsureLoaded();
    std::string path_;
    bool loaded_ = false;
    bool unreadable_ = false;
    std::map<std::string, Json, std::less<>> entries_;
};

// Game-facing calls on the current engine's store.
class PlayerPrefs {
  public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int fallback = 0);
    static void SetInt(std::string_view key, int value);
    static void DeleteKey(std::string_view key);
    static void Save();
};

}  // namespace platform
