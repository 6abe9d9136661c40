/*
 * Finds a run's row in the track table, from the mode flags, the session, the flags with a level
 * number, or a name. The results point into the constant table, so callers may keep them.
 */
#include "level/level_tracks.h"

#include "session/game_manager.h"

namespace game {

const TrackInfo& TrackOfFlags(bool specialMode, bool megaRampMode, bool timeTrialMode) {
    // The order settles which track wins if several flags are set.
    if (timeTrialMode)
        return TrackTable(Track::Time);
    if (megaRampMode)
        return TrackTable(Track::MegaRamp);
    if (specialMode)
        return TrackTable(Track::Special);
    return TrackTable(Track::Career);
}

const TrackInfo& TrackOfSession(const GameManager& session) {
    return TrackOfFlags(session.SpecialMode, session.MegamRampMode, session.TimeTrialMode);
}

const TrackInfo& TrackOfLevel(bool specialMode, bool megaRampMode, bool timeTrialMode,
                              int globalLevel) {
    const TrackInfo& byFlags = TrackOfFlags(specialMode, megaRampMode, timeTrialMode);
    // Career and free driving both have every flag clear, so only the number 96 separates them;
    // with a flag set, 96 does not mean free driving.
    if (byFlags.track == Track::Career && globalLevel == TrackTable(Track::Free).offset)
        return TrackTable(Track::Free);
    return byFlags;
}

const TrackInfo* TrackNamed(std::string_view name) {
    for (const TrackInfo& info : kTracks) {
        if (info.name == name)
            return &info;
    }
    return nullptr;
}

bool EndsNumberRange(int globalLevel) {
    // Button k plays offset + k, so the offset itself, 20 or 35, is the number just before that
    // track's first level.
    return globalLevel == TrackTable(Track::MegaRamp).offset ||
           globalLevel == TrackTable(Track::Special).offset;
}

}  // namespace game
