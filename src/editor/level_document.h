#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "level/level_file.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

// One level as the editor holds it: the file's JSON, every field as written (so a field the
// editor has no tool for survives a save), and the file it came from.
class LevelDocument {
  public:
    // The longest name a user level may have.
    static constexpr std::size_t kMaxNameLength = 64;

    // Reads and checks a level file; nullopt with the loader's error when it cannot be played.
    static std::optional<LevelDocument> Open(const std::string& path, std::string* error);
    // The smallest level that plays: a floor, the start on it, a finish ahead and a route there.
    static LevelDocument New(int number);

    const platform::Json& root() const { return root_; }
    platform::Json& root() { return root_; }
    const std::string& source() const { return source_; }

    // The level as the game would load it, or nullopt with the first fault.
    std::optional<LevelFile> Check(std::string* error) const;
    // The file's text: two-space indent, members in the order they stand.
    std::string Text() const { return platform::DumpJson(root_) + "\n"; }

    // Whether `name` can be a user level's file name: letters, digits, '-' and '_' only, so a
    // name typed into the editor can never reach outside the levels folder.
    static bool IsLevelName(std::string_view name);
    // Writes the level atomically as `folder`/`name`.json after checking it; the file it came
    // from (a shipped level, say) is never touched. Refused when the level does not check or
    // the name is not a level name; `savedPath` names the file written.
    platform::IoStatus SaveAs(const std::string& folder, std::string_view name,
                              std::string* savedPath = nullptr) const;

  private:
    platform::Json root_ = platform::Json::object();
    std::string source_;
};

}  // namespace game
