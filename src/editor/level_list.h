#pragma once

#include <string>
#include <vector>

namespace game {

// The levels the editor can open: the user's own levels, then the shipped ones, each by name.
class LevelList {
  public:
    struct Entry {
        std::string name;  // the file's name without ".json"
        std::string path;
        bool user = false;  // a user level (played outside the tracks); else a shipped one
    };

    // The ".json" files of `userFolder` and `shippedFolder`; a folder that is not there lists
    // nothing. The test drive's own file is left out: it is the editor's, not a level of the user.
    static std::vector<Entry> Read(const std::string& userFolder, const std::string& shippedFolder);

    // The file a test drive writes among the user levels.
    static constexpr const char* kTestDriveName = "_test-drive";
};

}  // namespace game
