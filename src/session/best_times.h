#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "session/medal.h"

namespace game {

// The player's best race time and best medal per level and mode, kept in their own file in the
// data folder beside the save (records.json), so the save keeps its fixed format. The file is
// replaced atomically on every improvement; one that cannot be read is kept aside as a damaged
// save is, and the records start empty.
class BestTimes {
  public:
    struct Record {
        float seconds = 0.0f;
        Medal medal = Medal::None;
    };

    // The records of the running game, read from the data folder on first use.
    static BestTimes& Live();
    static std::string DefaultPath();

    // Reads `path` (a missing file is no records yet); a damaged one is kept aside.
    void Load(const std::string& path);
    // The record of a mode ("career", "time", ...) and global level number, or nullptr.
    const Record* Find(std::string_view mode, int level) const;
    // A won race: keeps the faster time and the better medal, and writes the file when either
    // improved. Returns whether the time is a new best.
    bool RecordWin(std::string_view mode, int level, float seconds, Medal medal);
    std::string ToJsonText() const;

  private:
    bool Read(const std::string& text, std::string* error);
    void Write() const;

    std::string path_;
    std::map<std::pair<std::string, int>, Record> records_;
};

}  // namespace game
