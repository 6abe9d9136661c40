#include "level/level_tracks.h"

#include <gtest/gtest.h>

namespace {

using game::Track;
using game::TrackTable;

// Each row's flags lead back to the row itself, and its buttons map onto the global numbers
// the catalogue is laid out by.
TEST(LevelTracks, FlagsAndNumbersAgreeForEveryTrack) {
    struct Case {
        Track track;
        int button;
        int global;
    };
    for (const Case& c :
         {Case{Track::Career, 7, 7}, Case{Track::Special, 1, 36}, Case{Track::MegaRamp, 2, 22},
          Case{Track::Time, 3, 3}, Case{Track::Free, 1, 96}}) {
        SCOPED_TRACE(std::string(TrackTable(c.track).name));
        const game::TrackInfo& info = TrackTable(c.track);
        EXPECT_EQ(info.GlobalLevel(c.button), c.global);
        EXPECT_EQ(info.TrackLevel(c.global), c.button);
        EXPECT_EQ(
            &game::TrackOfLevel(info.SpecialMode, info.MegamRampMode, info.TimeTrialMode, c.global),
            &info);
        EXPECT_EQ(game::TrackNamed(info.name), &info);
    }
    // Free driving is career by its flags; only its number tells it apart.
    EXPECT_EQ(game::TrackOfFlags(false, false, false).track, Track::Career);
    EXPECT_EQ(game::TrackOfLevel(false, false, false, 95).track, Track::Career);
    EXPECT_EQ(game::TrackNamed("race"), nullptr);
}

TEST(LevelTracks, EveryTrackFitsBeforeTheNextNumberRange) {
    EXPECT_LE(TrackTable(Track::Career).length, TrackTable(Track::MegaRamp).offset);
    EXPECT_LE(TrackTable(Track::MegaRamp).offset + TrackTable(Track::MegaRamp).length,
              TrackTable(Track::Special).offset);
    EXPECT_LT(TrackTable(Track::Special).offset + TrackTable(Track::Special).length,
              TrackTable(Track::Free).offset);
    EXPECT_TRUE(game::EndsNumberRange(20));
    EXPECT_TRUE(game::EndsNumberRange(35));
    EXPECT_FALSE(game::EndsNumberRange(21));
}

}  // namespace
