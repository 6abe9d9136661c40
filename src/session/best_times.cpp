/*
 * Keeps race records in a map from mode and level to time and medal, mirrored in a JSON file. Load
 * remembers the path, and Read then checks the text through a ContentReader and fills the map; a
 * rejected file is moved aside and the map emptied. RecordWin merges a won race into the map and,
 * when something improved, rewrites the whole file through Write and ToJsonText. Write uses the
 * path that Load stored, so an object that was never loaded keeps its records in memory only.
 */
#include "session/best_times.h"

#include <cmath>
#include <optional>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/service_registry.h"
#include "platform/storage/content_reader.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"

namespace game {

namespace {

constexpr const char* kFileName = "records.json";
// A hundred hours: no race is longer, and a larger number in the file is a fault.
constexpr float kLongestRace = 360000.0f;

struct LiveBestTimes : platform::EngineService {
    BestTimes times;
    bool loaded = false;
};

}  // namespace

BestTimes& BestTimes::Live() {
    LiveBestTimes& live = platform::Service<LiveBestTimes>();
    if (!live.loaded) {
        // Set before the load, so a file that turns out missing or damaged is not tried again on
        // the next call.
        live.loaded = true;
        live.times.Load(DefaultPath());
    }
    return live.times;
}

std::string BestTimes::DefaultPath() {
    return platform::PathJoin(platform::Application::persistentDataPath(), kFileName);
}

void BestTimes::Load(const std::string& path) {
    path_ = path;
    records_.clear();
    platform::RemoveLeftoverTempFiles(path);
    if (!platform::FileExists(path))
        return;
    std::string error;
    std::optional<std::string> text = platform::ReadFile(path, &error);
    if (text && Read(*text, &error))
        return;
    // Read may have stored several entries before it met a bad one. Emptying the map again means a
    // file counts as a whole or not at all.
    records_.clear();
    std::string keptAs;
    platform::IoStatus moved = platform::KeepAside(path, &keptAs);
    if (moved) {
        platform::Log::Error("Records file " + error + "; kept as " + keptAs +
                             ", the records start empty");
    } else {
        platform::Log::Error("Records file " + error + " and could not be kept: " + moved.error);
    }
}

bool BestTimes::Read(const std::string& text, std::string* error) {
    platform::ContentReader r(path_);
    std::optional<platform::Json> root = platform::ParseJson(text, error);
    if (!root) {
        *error = path_ + ": " + *error;
        return false;
    }
    if (!root->is_object()) {
        r.Fail("$", "is not an object");
    } else {
        r.OnlyKnown(*root, "$", {"records"});
        std::size_t i = 0;
        r.Items(*root, "$", "records", "record", [&](const platform::Json& entry) {
            // The index moves on before the entry is checked, so a rejected entry still counts and
            // a fault in the third one is reported at index 2.
            const std::string at = platform::ContentReader::Index("$.records", i++);
            if (!entry.is_object()) {
                r.Fail(at, "is not an object");
                return;
            }
            r.OnlyKnown(entry, at, {"mode", "level", "seconds", "medal"});
            const std::string mode = r.String(entry, at, "mode");
            const int level = r.Int(entry, at, "level", 1, 96);
            Record record;
            record.seconds = r.Float(entry, at, "seconds", 0.0f, kLongestRace);
            const std::string medal = r.String(entry, at, "medal");
            if (r.ok() && !MedalNamed(medal, &record.medal))
                r.Fail(at + ".medal", "is not gold, silver, bronze or none");
            // A mode and level that appear twice overwrite each other, so the last entry in the
            // file wins.
            if (r.ok())
                records_[{mode, level}] = record;
        });
    }
    if (!r.ok())
        *error = r.error();
    return r.ok();
}

const BestTimes::Record* BestTimes::Find(std::string_view mode, int level) const {
    // The result points into the map: adding other records leaves it valid, but a new Load ends
    // it, and a RecordWin for the same key changes the values behind it. Copy the old time first
    // if it is needed after the win.
    auto it = records_.find({std::string(mode), level});
    return it == records_.end() ? nullptr : &it->second;
}

// Time and medal are judged apart, so one record can join two races: 41.2 s with silver followed
// by 43.0 s with gold leaves 41.2 s and gold. That second call writes the file yet returns false.
bool BestTimes::RecordWin(std::string_view mode, int level, float seconds, Medal medal) {
    // An existing record is left as it was; a new one starts out as this race, and `made` then
    // makes it count as faster.
    auto [it, made] = records_.try_emplace({std::string(mode), level}, Record{seconds, medal});
    Record& record = it->second;
    // At the file's precision: a time kept to the millisecond and read back differs from the
    // same race's float by a hair either way, which is no new best (nor a reason to write).
    auto millis = [](float s) { return std::llround(static_cast<double>(s) * 1000.0); };
    const bool faster = made || millis(seconds) < millis(record.seconds);
    const bool better = medal > record.medal;
    if (faster)
        record.seconds = seconds;
    if (better)
        record.medal = medal;
    if (faster || better)
        Write();
    return faster;
}

std::string BestTimes::ToJsonText() const {
    platform::Json list = platform::Json::array();
    // The map is sorted by mode and then level, so the same records give the same order in the
    // file.
    for (const auto& [key, record] : records_) {
        platform::Json entry = platform::Json::object();
        entry["mode"] = key.first;
        entry["level"] = key.second;
        // Milliseconds are all a race time carries; a float would print as 41.20000076.
        entry["seconds"] = std::round(static_cast<double>(record.seconds) * 1000.0) / 1000.0;
        entry["medal"] = std::string(MedalName(record.medal));
        list.push_back(std::move(entry));
    }
    platform::Json root = platform::Json::object();
    root["records"] = std::move(list);
    return platform::DumpJson(root);
}

void BestTimes::Write() const {
    if (path_.empty())
        return;
    platform::IoStatus written = platform::WriteFileAtomic(path_, ToJsonText());
    // The map keeps the improvement after a failed write, so the next improvement writes both.
    if (!written)
        platform::Log::Error("Saving the records to " + path_ + " failed: " + written.error);
}

}  // namespace game
