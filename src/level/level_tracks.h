#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "session/save_data.h"

namespace game {

class GameManager;

// The four level tracks and free driving, in one table. Every screen that turns a track and a
// button number into a global level number, picks a track's save counter or reward list, or
// names a level for analytics reads it from here, so the numbering lives in one place.
//
// Global level numbers share one space that indexes the gameplay scene's catalogue at
// number - 1: career and time 1, 2, ... (time replays the career levels); mega ramp 20 + k;
// special 35 + k; free driving is the single level 96. The session tells the tracks apart by
// the three mode flags: none set is career (and free driving, told apart only by its number).
enum class Track { Career, Special, MegaRamp, Time, Free };

struct TrackInfo {
    Track track;
    // Lower-case name, as the command line and the content files spell it.
    std::string_view name;
    // The session's mode flags while this track is played.
    bool SpecialMode;
    bool MegamRampMode;
    bool TimeTrialMode;
    // Button k of the track plays global level offset + k; free driving plays `offset` itself.
    int offset;
    // Levels the track can open at all: the length of its reward list and of its button grid.
    // Free driving is one level and has no grid.
    int length;
    // The save record's highest open level of the track (counted from 1); none for free.
    int SaveData::*counter;
    // The save record's first-win flags, entry k - 1 for level k of the track. Free driving
    // runs through the career branch of the win sequence, so it names the career list (its
    // entry 95 lies past the end, which pays nothing).
    std::optional<std::vector<bool>> SaveData::*rewards;
    std::string_view rewardsName;
    // Analytics event names: prefix + track level number + "_started" / "_completed"; a
    // failure uses failPrefix (special and mega ramp failures share "race_level_").
    std::string_view analyticsPrefix;
    std::string_view failPrefix;

    // Global level number of button `k` (counted from 1); free driving ignores k.
    int GlobalLevel(int k) const { return track == Track::Free ? offset : offset + k; }
    // Number within the track of a global level number of this track.
    int TrackLevel(int globalLevel) const {
        return track == Track::Free ? 1 : globalLevel - offset;
    }
};

// Career, special, mega ramp, time, free, in the order of the Track values.
inline constexpr std::array<TrackInfo, 5> kTracks{{
    {Track::Career, "career", false, false, false, 0, 20, &SaveData::Level, &SaveData::LevelReward,
     "LevelReward", "level_", "level_"},
    {Track::Special, "special", true, false, false, 35, 20, &SaveData::LevelSpecial,
     &SaveData::LevelRewardSpecial, "LevelRewardSpecial", "special_level_", "race_level_"},
    {Track::MegaRamp, "mega", false, true, false, 20, 15, &SaveData::LevelMegaRamp,
     &SaveData::LevelRewardMegaRamp, "LevelRewardMegaRamp", "mega_level_", "race_level_"},
    {Track::Time, "time", false, false, true, 0, 20, &SaveData::LevelTime,
     &SaveData::LevelRewardTime, "LevelRewardTime", "time_level_", "time_level_"},
    {Track::Free, "free", false, false, false, 96, 1, nullptr, &SaveData::LevelReward,
     "LevelReward", "level_", "level_"},
}};

constexpr const TrackInfo& TrackTable(Track track) {
    return kTracks[static_cast<std::size_t>(track)];
}

// The track a run plays by the session's mode flags alone, as the level controller decides
// it: time, then mega ramp, then special; no flag is career, free driving included.
const TrackInfo& TrackOfFlags(bool specialMode, bool megaRampMode, bool timeTrialMode);
const TrackInfo& TrackOfSession(const GameManager& session);

// The track of a run from its flags and global level number, free driving told apart.
const TrackInfo& TrackOfLevel(bool specialMode, bool megaRampMode, bool timeTrialMode,
                              int globalLevel);

// The track by its lower-case name, or nullptr.
const TrackInfo* TrackNamed(std::string_view name);

// Whether `globalLevel` is the last number before another track's numbers begin (20 before
// mega ramp, 35 before special): "next level" leaves the track there.
bool EndsNumberRange(int globalLevel);

}  // namespace game
