#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runs/replay.h"

namespace game {

// One kept replay as the replays screen lists it.
struct ShelfEntry {
    std::string name;  // file name within the shelf's folder
    std::string path;
    std::optional<Replay> replay;  // nullopt when it cannot be read
    // Why it cannot be played (another version, a damaged digest, a changed level); empty
    // when it can.
    std::string problem;
    bool best = false;  // the best won run of its level and mode, not its last run
};

// The replays kept in the data folder (`replays/`): each level's and mode's last run and its
// best won run (the shortest), written atomically; beyond `cap` files the oldest go first.
class ReplayShelf {
  public:
    static constexpr std::size_t kDefaultCap = 60;

    ReplayShelf(std::string folder, std::string version, std::size_t cap = kDefaultCap);
    // `replays/` in the engine's data folder.
    static std::string DefaultFolder();

    // Keeps `run` as its level's last run, and as its best when it was won faster than the
    // best kept so far. False with the reason when a file could not be written.
    bool Keep(const Replay& run, std::string* error);
    // Newest first; each checked against this game's version and the current level files.
    std::vector<ShelfEntry> List() const;
    // The kept entry of that name (checked as List does), if any.
    std::optional<ShelfEntry> Find(std::string_view name) const;
    bool Remove(std::string_view name, std::string* error);

    // SHA-256 of the level file that `mode` and `level` (within the track) play now; empty when
    // the catalogue has no such level.
    static std::string LevelDigest(const std::string& mode, int level);
    static std::string LastName(const std::string& mode, int level);
    static std::string BestName(const std::string& mode, int level);
    const std::string& folder() const { return folder_; }

    // Any replay file, checked as List checks the kept ones.
    ShelfEntry ReadFile(const std::string& path) const;

  private:
    ShelfEntry Read(const std::string& name) const;
    std::vector<std::string> Names() const;
    void RemoveLeftovers() const;
    bool Write(const std::string& name, const Replay& run, std::string* error) const;
    void Trim(const std::string& keep);

    std::string folder_;
    std::string version_;
    std::size_t cap_;
};

}  // namespace game
