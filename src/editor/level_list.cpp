/*
 * Lists the .json files of two folders, the user's first. ReadFolder sorts each folder by itself
 * before appending, so the groups do not mix and a name found in both appears twice.
 */
#include "editor/level_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace game {

namespace {

void ReadFolder(const std::string& folder, bool user, std::vector<LevelList::Entry>& into) {
    std::vector<LevelList::Entry> found;
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing: `ec` is set and the loop ends
    // before its first turn.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (path.extension() != ".json" || path.stem() == LevelList::kTestDriveName)
            continue;
        found.push_back({path.stem().string(), path.string(), user});
    }
    std::sort(found.begin(), found.end(),
              [](const LevelList::Entry& a, const LevelList::Entry& b) { return a.name < b.name; });
    into.insert(into.end(), found.begin(), found.end());
}

}  // namespace

std::vector<LevelList::Entry> LevelList::Read(const std::string& userFolder,
                                              const std::string& shippedFolder) {
    std::vector<Entry> entries;
    ReadFolder(userFolder, true, entries);
    ReadFolder(shippedFolder, false, entries);
    return entries;
}

}  // namespace game
