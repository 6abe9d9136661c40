/*
 * Stores replays as files whose names carry their role, mode and level, with no index in memory:
 * each call looks at the folder afresh. Keep writes the last run, then the best one if it was
 * beaten, then trims the folder to the cap. All reading ends in ReadFile, which parses against the
 * game's version and then compares level digests. What is wrong with a file comes back as text in
 * its entry, so one bad replay does not spoil a listing.
 */
#include "runs/replay_shelf.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "content/game_content.h"
#include "level/level_tracks.h"
#include "platform/core/application.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

constexpr std::string_view kSuffix = ".replay";
constexpr std::string_view kBestPrefix = "best-";
constexpr std::string_view kLastPrefix = "last-";

// Find and Remove join the name to the folder, so a '/' is refused to keep the path inside it.
// "best-career-3.replay" passes; a temporary "best-career-3.replay.tmp.1" does not, as the suffix
// must end the name.
bool IsShelfName(std::string_view name) {
    const bool prefixed = name.substr(0, kBestPrefix.size()) == kBestPrefix ||
                          name.substr(0, kLastPrefix.size()) == kLastPrefix;
    return prefixed && name.size() > kSuffix.size() &&
           name.substr(name.size() - kSuffix.size()) == kSuffix &&
           name.find('/') == std::string_view::npos;
}

// Oldest first, so that trimming drops a level's old last run before anyone's best.
bool OlderFirst(const ShelfEntry& a, const ShelfEntry& b) {
    // An unreadable replay counts as date 0 and so goes before the dated ones of its kind.
    const std::int64_t ta = a.replay ? a.replay->recordedAt : 0;
    const std::int64_t tb = b.replay ? b.replay->recordedAt : 0;
    if (a.best != b.best)
        return !a.best;
    if (ta != tb)
        return ta < tb;
    return a.name < b.name;
}

}  // namespace

// A won run can fill two files, its last and its best, and Trim spares both, so a cap below 2
// could not be met.
ReplayShelf::ReplayShelf(std::string folder, std::string version, std::size_t cap)
    : folder_(std::move(folder)),
      version_(std::move(version)),
      cap_(std::max<std::size_t>(cap, 2)) {}

std::string ReplayShelf::DefaultFolder() {
    return platform::PathJoin(platform::Application::persistentDataPath(), "replays");
}

// Empty for an unknown mode, a level outside the catalogue or a level file that cannot be read;
// ReadFile treats all three as a level the game lacks.
std::string ReplayShelf::LevelDigest(const std::string& mode, int level) {
    const TrackInfo* track = TrackNamed(mode);
    const LevelFile* file =
        track ? GameContent::Instance().Level(track->GlobalLevel(level)) : nullptr;
    if (!file)
        return {};
    auto text = platform::ReadFile(file->path);
    return text ? platform::Sha256Hex(*text) : std::string();
}

std::string ReplayShelf::LastName(const std::string& mode, int level) {
    return std::string(kLastPrefix) + mode + "-" + std::to_string(level) + std::string(kSuffix);
}

std::string ReplayShelf::BestName(const std::string& mode, int level) {
    return std::string(kBestPrefix) + mode + "-" + std::to_string(level) + std::string(kSuffix);
}

std::vector<std::string> ReplayShelf::Names() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    std::filesystem::directory_iterator it(folder_, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsShelfName(name) && it->is_regular_file(ec))
            names.push_back(std::move(name));
    }
    return names;
}

// Only the file name tells a best run from a last one, so the flag is set here; a replay opened by
// path through ReadFile keeps `best` false.
ShelfEntry ReplayShelf::Read(const std::string& name) const {
    ShelfEntry e = ReadFile(platform::PathJoin(folder_, name));
    e.name = name;
    e.best = name.substr(0, kBestPrefix.size()) == kBestPrefix;
    return e;
}

ShelfEntry ReplayShelf::ReadFile(const std::string& path) const {
    ShelfEntry e;
    e.name = std::filesystem::path(path).filename().string();
    e.path = path;
    std::string error;
    if (auto text = platform::ReadFile(e.path, &error))
        e.replay = Replay::Parse(*text, version_, error);
    if (!e.replay) {
        e.problem = error;
        return e;
    }
    // A replay without a stored digest passes as long as its level exists. When the level is
    // missing or changed, the replay stays in the entry beside the problem, so its details can
    // still be shown.
    const std::string now = LevelDigest(e.replay->mode, e.replay->level);
    if (now.empty())
        e.problem = "its level is not in the game";
    else if (!e.replay->levelDigest.empty() && e.replay->levelDigest != now)
        e.problem = "its level has changed since it was recorded";
    return e;
}

// What interrupted writes left behind, removed as the save file's are: only by the game that
// holds the data folder.
void ReplayShelf::RemoveLeftovers() const {
    constexpr std::string_view kTemp = ".replay.tmp.";
    const std::string dataFolder = std::filesystem::path(folder_).parent_path().string();
    std::vector<std::string> written;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Cuts the name just after ".replay" to get the file the write was meant for: in
        // "last-career-3.replay.tmp.1" the match is at 13, and 13 + 7 characters leave
        // "last-career-3.replay". The names are gathered first, so nothing is deleted while the
        // folder is being walked.
        if (const std::size_t at = name.find(kTemp); at != std::string::npos)
            written.push_back(name.substr(0, at + kSuffix.size()));
    }
    for (const std::string& name : written)
        platform::RemoveLeftoverTempFiles(platform::PathJoin(folder_, name), dataFolder);
}

std::vector<ShelfEntry> ReplayShelf::List() const {
    RemoveLeftovers();
    std::vector<ShelfEntry> list;
    for (const std::string& name : Names())
        list.push_back(Read(name));
    // Unreadable replays have date 0 and sink to the end; the name settles equal dates, so the
    // order does not hang on how the folder is walked.
    std::sort(list.begin(), list.end(), [](const ShelfEntry& a, const ShelfEntry& b) {
        const std::int64_t ta = a.replay ? a.replay->recordedAt : 0;
        const std::int64_t tb = b.replay ? b.replay->recordedAt : 0;
        return ta != tb ? ta > tb : a.name < b.name;
    });
    return list;
}

std::optional<ShelfEntry> ReplayShelf::Find(std::string_view name) const {
    if (!IsShelfName(name) || !platform::FileExists(platform::PathJoin(folder_, std::string(name))))
        return std::nullopt;
    return Read(std::string(name));
}

bool ReplayShelf::Remove(std::string_view name, std::string* error) {
    if (!IsShelfName(name)) {
        *error = "not a kept replay: " + std::string(name);
        return false;
    }
    if (platform::IoStatus s = platform::DeleteFile(platform::PathJoin(folder_, std::string(name)));
        !s) {
        *error = s.error;
        return false;
    }
    return true;
}

bool ReplayShelf::Write(const std::string& name, const Replay& run, std::string* error) const {
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // gives the reason.
    std::filesystem::create_directories(folder_, ec);
    if (platform::IoStatus s =
            platform::WriteFileAtomic(platform::PathJoin(folder_, name), run.Serialize());
        !s) {
        *error = s.error;
        return false;
    }
    return true;
}

bool ReplayShelf::Keep(const Replay& run, std::string* error) {
    const std::string last = LastName(run.mode, run.level);
    if (!Write(last, run, error))
        return false;
    if (run.won.value_or(false)) {
        const std::string bestName = BestName(run.mode, run.level);
        const std::optional<ShelfEntry> best = Find(bestName);
        // A best run that can no longer be played gives way to any won run, however slow.
        // Otherwise the new one must be strictly shorter: against a kept 41.2 s, another 41.2 s
        // changes nothing and 41.1 s replaces it.
        const bool faster = !best || !best->replay || !best->problem.empty() ||
                            run.runSeconds < best->replay->runSeconds;
        if (faster && !Write(bestName, run, error))
            return false;
    }
    Trim(last);
    return true;
}

// `keep` must come from LastName, because its prefix is cut off to build the matching best name:
// "last-career-3.replay" also protects "best-career-3.replay".
void ReplayShelf::Trim(const std::string& keep) {
    std::vector<ShelfEntry> all;
    for (const std::string& name : Names())
        all.push_back(Read(name));
    if (all.size() <= cap_)
        return;
    std::sort(all.begin(), all.end(), OlderFirst);
    // The run just kept stays, as its last run and as its best.
    const std::string keepBest = std::string(kBestPrefix) + keep.substr(kLastPrefix.size());
    std::size_t count = all.size();
    for (const ShelfEntry& e : all) {
        if (count <= cap_)
            break;
        std::string ignored;
        // Only a file really deleted lowers the count; when one cannot be removed, the next in
        // order goes instead.
        if (e.name != keep && e.name != keepBest && Remove(e.name, &ignored))
            --count;
    }
}

}  // namespace game
