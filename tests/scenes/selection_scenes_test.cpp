/*
 * Checks the data behind the selection screens: how many levels each track offers, which flow and
 * sky files are refused, and what the shipped ones contain. The track test builds catalogues that
 * hold only numbers and compares the counts; the file tests write faulty JSON into the test's data
 * folder and load it through the same functions that read the shipped content. Loaders hand back
 * an optional and fill an error string, so a result is checked before it is used.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "level/level_tracks.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "scenes/level_file.h"
#include "scenes/level_selection_builder.h"
#include "scenes/screen_flow.h"
#include "scenes/sky_list.h"
#include "support/test_scene.h"

namespace {

using game::Track;
using platform::LogLevel;
using testing_support::TestScene;

// Only the number is filled in, which is enough for counting; a number given twice is kept once,
// since emplace leaves an existing key as it is.
std::map<int, game::LevelFile> Catalogue(const std::vector<int>& numbers) {
    std::map<int, game::LevelFile> levels;
    for (int n : numbers) {
        game::LevelFile level;
        level.number = n;
        levels.emplace(n, level);
    }
    return levels;
}

// Both ends are included, so Range(1, 96) gives 96 numbers; a start above the end gives an empty
// list.
std::vector<int> Range(int from, int to) {
    std::vector<int> numbers;
    for (int n = from; n <= to; ++n)
        numbers.push_back(n);
    return numbers;
}

// Each track ships its numbers from offset + 1 up to a gap or the next track's numbers; time
// replays the career's.
TEST(SelectionContent, TrackLengthsAreTheShippedLevelsOfEachTrack) {
    std::vector<int> everyNumber = Range(1, 96);
    struct Case {
        std::vector<int> numbers;
        int career, special, mega, time, free;
        bool gapWarning;
    };
    // In the first row career stops at 3, and 21 belongs to the mega ramp, so nothing is cut off
    // and no warning is due. In the row 1, 2, 4, 5 the 4 lies behind the gap at 3 but still in the
    // career's range: career counts 2 and a warning follows. A range that lacks its first number
    // counts 0, as 22 does without 21.
    const Case cases[] = {
        {{1, 2, 3, 21, 22, 36, 96}, 3, 1, 2, 3, 1, false},
        {{}, 0, 0, 0, 0, 0, false},
        {{1, 2, 4, 5}, 2, 0, 0, 2, 0, true},
        // Each range ends where the next track's numbers begin: 20, 35 and 95.
        {everyNumber, 20, 60, 15, 20, 1, false},
        {{2, 3, 22}, 0, 0, 0, 0, 0, true},
        {{21, 35}, 0, 0, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        // A new scene for each row keeps one row's gap warning out of the next row's log.
        TestScene scene;
        const auto levels = Catalogue(c.numbers);
        SCOPED_TRACE(::testing::PrintToString(c.numbers));
        EXPECT_EQ(game::ShippedLevels(levels, Track::Career), c.career);
        EXPECT_EQ(game::ShippedLevels(levels, Track::Special), c.special);
        EXPECT_EQ(game::ShippedLevels(levels, Track::MegaRamp), c.mega);
        EXPECT_EQ(game::ShippedLevels(levels, Track::Time), c.time);
        EXPECT_EQ(game::ShippedLevels(levels, Track::Free), c.free);
        EXPECT_EQ(!scene.LogTexts(LogLevel::Warning).empty(), c.gapWarning);
    }
}

// Broken flow and sky files are refused with the file, the field's JSON path and the fault.
TEST(SelectionContent, BrokenFlowAndSkyFilesAreRefusedNamingFileFieldAndFault) {
    TestScene scene;
    const std::string flowPath = platform::PathJoin(scene.dataPath(), "scene_flow.json");
    const std::string skyPath = platform::PathJoin(scene.dataPath(), "skies.json");
    struct Case {
        const char* what;
        const char* file;  // "flow" or "skies"
        const char* text;
        const char* expected;
    };
    // An expected text that ends in a colon and a space fixes the file and field but leaves the
    // wording of the fault open. The seven skies are one more than the limit.
    const Case cases[] = {
        {"unknown scene", "flow", R"({"LevelSelection": {"NextScene": "Garage"}})",
         ": $.LevelSelection.NextScene: \"Garage\" is not a scene of the game"},
        {"wrong type", "flow", R"({"LevelSelection": {"Locked": "yes"}})",
         ": $.LevelSelection.Locked: "},
        {"misspelt member", "flow", R"({"LevelSelection": {"NextScne": "GamePlay"}})",
         ": $.LevelSelection.NextScne: "},
        {"missing section", "flow", R"({"PlayerSelection": {}})", ": $.LevelSelection: "},
        {"not JSON", "flow", "{", ": "},
        {"no skies", "skies", R"({"skies": []})", ": $.skies: is empty"},
        {"too many skies", "skies",
         R"({"skies": [{"name":"a"},{"name":"b"},{"name":"c"},{"name":"d"},{"name":"e"},{"name":"f"},{"name":"g"}]})",
         ": $.skies: 7 skies, more than the 6"},
        {"nameless sky", "skies", R"({"skies": [{"picture": "p"}]})", ": $.skies[0].name: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool flow = std::string(c.file) == "flow";
        const std::string& path = flow ? flowPath : skyPath;
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.text).ok);
        std::string error;
        const bool loaded =
            flow ? game::LoadScreenFlow(path, "LevelSelection", {}, &error).has_value()
                 : game::LoadSkyList(path, &error).has_value();
        EXPECT_FALSE(loaded);
        // Searching backwards from position 0 can only match at the start, so this asks that the
        // message begins with the path and the expected text.
        EXPECT_EQ(error.rfind(path + c.expected, 0), 0u) << error;
    }
}

// The shipped files give the expected flow and six skies.
TEST(SelectionContent, ShippedFlowLeadsFromTheMenuThroughBothScreensToGameplay) {
    TestScene scene;
    const std::string dir = STUNTYARD_CONTENT_DIR;
    std::string error;
    auto cars = game::LoadScreenFlow(dir + "/scene_flow.json", "PlayerSelection", {}, &error);
    auto levels = game::LoadScreenFlow(dir + "/scene_flow.json", "LevelSelection", {}, &error);
    // Both loads write to one error string. The optionals are read through below, so the test must
    // stop here if either is empty.
    ASSERT_TRUE(cars && levels) << error;
    EXPECT_EQ(cars->PreviousScene, game::Scenes::MainMenu);
    EXPECT_EQ(cars->NextScene, game::Scenes::LevelSelection);
    EXPECT_EQ(levels->PreviousScene, game::Scenes::PlayerSelection);
    EXPECT_EQ(levels->NextScene, game::Scenes::GamePlay);
    EXPECT_TRUE(levels->Locked);
    auto skies = game::LoadSkyList(dir + "/skies.json", &error);
    ASSERT_TRUE(skies) << error;
    EXPECT_EQ(skies->size(), 6u);
}

}  // namespace
