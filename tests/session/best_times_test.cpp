/*
 * Checks the race records: which medal a time earns, how times are worded, and how the best time
 * and medal for each mode and level are kept on disk. The file tests load a BestTimes from a path,
 * record wins, and load a second object from the same path to play a restart. RecordWin writes the
 * file itself when the record improves, so no separate save is called. Load also has to deal with
 * a damaged file, which it moves out of the way before the records start empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/storage/storage.h"
#include "session/best_times.h"
#include "session/medal.h"
#include "support/data_folder.h"

namespace {

using game::BestTimes;
using game::Medal;

TEST(Medals, TheBestMedalTheTimeEarnsAndTheTimeAsText) {
    // The limits are given as bronze, silver and gold, and a time equal to a limit still earns
    // that medal. The text cuts to tenths and does not round, so 40.05 reads 0:40.0 but earns
    // silver, and 59.99 reads 0:59.9 and not 1:00.0.
    const game::MedalTimes times{60.0f, 50.0f, 40.0f};
    const struct {
        float seconds;
        Medal medal;
        const char* text;
    } cases[] = {
        {12.34f, Medal::Gold, "0:12.3"},   {40.0f, Medal::Gold, "0:40.0"},
        {40.05f, Medal::Silver, "0:40.0"}, {50.0f, Medal::Silver, "0:50.0"},
        {59.99f, Medal::Bronze, "0:59.9"}, {60.01f, Medal::None, "1:00.0"},
        {725.5f, Medal::None, "12:05.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::MedalFor(times, c.seconds), c.medal) << c.seconds;
        EXPECT_EQ(game::RaceTimeText(c.seconds), c.text) << c.seconds;
    }
}

// Time mode's result says the time, the best it is measured against and by how much.
TEST(Medals, TheBestTimeLineGivesTheTimeTheOldBestAndTheMargin) {
    // The margin agrees with the times shown: 45.0 - 41.2 = 3.8, where cutting 3.75 to tenths
    // would say 3.7. An equal time is not a new best, so it reads as 0.0 s behind.
    const struct {
        float seconds;
        std::optional<float> before;
        const char* line;
    } cases[] = {
        {41.25f, std::nullopt, "Best time! 0:41.2, your first finish"},
        {41.25f, 45.0f, "Best time! 0:41.2, 3.8 s faster than 0:45.0"},
        {59.0f, 61.5f, "Best time! 0:59.0, 2.5 s faster than 1:01.5"},
        {46.0f, 44.6f, "Time 0:46.0, 1.4 s behind your best 0:44.6"},
        {44.6f, 44.6f, "Time 0:44.6, 0.0 s behind your best 0:44.6"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::BestTimeLine(c.seconds, c.before), c.line) << c.seconds;
}

// A win keeps the faster time and the better medal apart, and both survive a restart.
TEST(BestTimes, KeepsTheFasterTimeAndBetterMedalAcrossARestart) {
    testing_support::DataFolder folder;
    const std::string path = platform::PathJoin(folder.path(), "records.json");
    {
        BestTimes records;
        records.Load(path);
        EXPECT_EQ(records.Find("career", 3), nullptr);
        // The result tells whether the time is a new best. The first win counts as one, 50.0 does
        // not beat 45.25, and 44.0 does.
        EXPECT_TRUE(records.RecordWin("career", 3, 45.25f, Medal::Silver));
        EXPECT_FALSE(records.RecordWin("career", 3, 50.0f, Medal::Silver));
        EXPECT_TRUE(records.RecordWin("career", 3, 44.0f, Medal::Silver));
        // Mode and level together pick the record, so this slower time on level 3 leaves the
        // career one alone. A win without a medal is stored as well.
        EXPECT_TRUE(records.RecordWin("time", 3, 70.0f, Medal::None));
    }
    // The first object is gone by now, so what this one finds can come only from the file.
    BestTimes again;
    again.Load(path);
    const BestTimes::Record* career = again.Find("career", 3);
    ASSERT_NE(career, nullptr);
    EXPECT_FLOAT_EQ(career->seconds, 44.0f);
    EXPECT_EQ(career->medal, Medal::Silver);
    ASSERT_NE(again.Find("time", 3), nullptr);
    EXPECT_EQ(again.Find("time", 3)->medal, Medal::None);
    EXPECT_EQ(again.Find("special", 3), nullptr);
}

// The file keeps milliseconds: the same race again, its time a hair under what was read back
// (or over it), is no new best and writes nothing.
TEST(BestTimes, TheSameTimeAgainAfterARestartIsNoNewBestAndLeavesTheFileAlone) {
    testing_support::DataFolder folder;
    const std::string path = platform::PathJoin(folder.path(), "records.json");
    // 39.2329998 and 39.2330017: the two floats nearest 39.233.
    const float race = std::nextafter(39.233f, 0.0f);
    // The file holds 39.233 for both passes. The first repeats a time one float step below the
    // value read back, which a plain less-than would take for a new best; the second repeats that
    // value exactly.
    for (const float again : {race, 39.233f}) {
        SCOPED_TRACE(again);
        {
            BestTimes records;
            records.Load(path);
            records.RecordWin("career", 3, race, Medal::Silver);
        }
        BestTimes restarted;
        restarted.Load(path);
        // With the file removed, any write by the next call would show as the file coming back.
        std::filesystem::remove(path);
        EXPECT_FALSE(restarted.RecordWin("career", 3, again, Medal::Silver));
        EXPECT_FALSE(platform::FileExists(path));
        // A full millisecond faster is a difference the file can hold, so it counts as a new best
        // and is written.
        EXPECT_TRUE(restarted.RecordWin("career", 3, 39.232f, Medal::Silver));
        EXPECT_TRUE(platform::FileExists(path));
        // Both passes use the same path, so the record of 39.232 must go or the second pass would
        // start with it.
        std::filesystem::remove(path);
    }
}

// A records file that cannot be used is kept aside for a look by hand, and the records start
// empty; the next win writes a sound file again.
TEST(BestTimes, ADamagedFileIsKeptAsideAndTheRecordsStartEmpty) {
    // One bad record is enough to reject the whole file. Some of these are valid JSON and fail
    // only on their values: 1e300, for example, is far beyond what a float can hold.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"not JSON", "{\"records\": ["},
        {"not an object", "[1, 2]"},
        {"wrong type", R"({"records": [{"mode": "career", "level": "three", "seconds": 4,
                          "medal": "gold"}]})"},
        {"huge number", R"({"records": [{"mode": "career", "level": 3, "seconds": 1e300,
                          "medal": "gold"}]})"},
        {"negative time", R"({"records": [{"mode": "career", "level": 3, "seconds": -1,
                            "medal": "gold"}]})"},
        {"unknown medal", R"({"records": [{"mode": "career", "level": 3, "seconds": 4,
                            "medal": "platinum"}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case means no earlier copy is there, so the one set aside gets the
        // number 1.
        testing_support::DataFolder folder;
        const std::string path = platform::PathJoin(folder.path(), "records.json");
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.text));
        BestTimes records;
        records.Load(path);
        EXPECT_EQ(records.Find("career", 3), nullptr);
        // The text must survive unchanged under the new name, and the old path must be free so
        // that the next win does not overwrite the damaged data.
        EXPECT_EQ(platform::ReadFile(path + ".bad.1"), c.text);
        EXPECT_FALSE(platform::FileExists(path));
        // Uses the same object that met the damaged file, so it must still know its path and be
        // able to write there.
        records.RecordWin("career", 3, 30.0f, Medal::Gold);
        BestTimes again;
        again.Load(path);
        ASSERT_NE(again.Find("career", 3), nullptr);
        EXPECT_EQ(again.Find("career", 3)->medal, Medal::Gold);
    }
}

}  // namespace
