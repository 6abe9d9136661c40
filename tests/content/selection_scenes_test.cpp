/*
 * Checks the path from content files to the two selection screens: level numbers become track
 * lengths, the flow and sky files become scene links and skies, and the built scenes must carry
 * the result. The earlier tests call the counters and loaders directly, on made-up level maps, on
 * broken files written under the scene's data path, or on the shipped files. The later ones
 * register the game's scenes, load one by name, run a frame and only then find its controller and
 * read its fields. Content, save data, best times and an environment variable are shared state, so
 * a test that alters them does so before it loads the scene.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/game_content.h"
#include "content/game_scenes.h"
#include "content/level_selection_builder.h"
#include "content/screen_flow.h"
#include "content/sky_list.h"
#include "level/level_file.h"
#include "level/level_tracks.h"
#include "menus/kvt_level_selection.h"
#include "menus/kvt_player_selection.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/storage/json.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "session/best_times.h"
#include "session/medal.h"
#include "session/save_data.h"
#include "session/session_bootstrap.h"
#include "support/test_scene.h"

namespace {

using game::Track;
using platform::GameObject;
using platform::LogLevel;
using platform::SceneManager;
using testing_support::TestScene;

// Only the number is filled in; the other fields keep their defaults, which is enough to measure a
// track. A number listed twice still gives one level, because emplace keeps the entry already
// there.
std::map<int, game::LevelFile> Catalogue(const std::vector<int>& numbers) {
    std::map<int, game::LevelFile> levels;
    for (int n : numbers) {
        game::LevelFile level;
        level.number = n;
        levels.emplace(n, level);
    }
    return levels;
}

// Both ends are included, so Range(1, 96) holds 96 numbers; a start above the end gives an empty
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
    // One unbroken run over the career (1 to 20), mega ramp (21 to 35), special (36 to 95) and
    // free (96) numbers, so a track that counted on into its neighbour's numbers would come out
    // too long.
    std::vector<int> everyNumber = Range(1, 96);
    struct Case {
        std::vector<int> numbers;
        // A length is the highest number present in the track less the track's offset, not the
        // count of files: {1, 2, 4, 5} gives a career of 5, and {21, 35} gives a mega ramp of 35 -
        // 20 = 15 from two files.
        int career, special, mega, time, free;
        // Set when a number is absent below the highest one present in its track. Numbers absent
        // above it are no gap: the first row has career levels 1 to 3 and expects no warning for 4
        // to 20.
        bool gapWarning;
    };
    const Case cases[] = {
        {{1, 2, 3, 21, 22, 36, 96}, 3, 1, 2, 3, 1, false},
        {{}, 0, 0, 0, 0, 0, false},
        // A gap (a refused file) keeps the grid going; the gap's button stays disabled.
        {{1, 2, 4, 5}, 5, 0, 0, 5, 0, true},
        // Each range ends where the next track's numbers begin: 20, 35 and 95.
        {everyNumber, 20, 60, 15, 20, 1, false},
        {{2, 3, 22}, 3, 0, 2, 3, 0, true},
        {{21, 35}, 0, 0, 15, 0, 0, true},
    };
    for (const Case& c : cases) {
        // Created inside the loop because the last check reads the scene's whole warning log; a
        // warning carried over from a row with a gap would fail the next row without one.
        TestScene scene;
        const auto levels = Catalogue(c.numbers);
        SCOPED_TRACE(::testing::PrintToString(c.numbers));
        EXPECT_EQ(game::ShippedLevels(levels, Track::Career), c.career);
        EXPECT_EQ(game::ShippedLevels(levels, Track::Special), c.special);
        EXPECT_EQ(game::ShippedLevels(levels, Track::MegaRamp), c.mega);
        EXPECT_EQ(game::ShippedLevels(levels, Track::Time), c.time);
        EXPECT_EQ(game::ShippedLevels(levels, Track::Free), c.free);
        bool missing = false;
        // The call stands to the left of the ||, so MissingLevels runs for all four tracks even
        // once a gap is found. Free driving is left out, having the single number 96 and so no
        // room for a gap.
        for (Track t : {Track::Career, Track::Special, Track::MegaRamp, Track::Time})
            missing = !game::MissingLevels(levels, t).empty() || missing;
        EXPECT_EQ(missing, c.gapWarning);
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
        std::string text;
        // The text that must follow the file's path at the start of the message. Entries ending in
        // a colon and a space after a field fix the file and field but leave the wording of the
        // fault open; the lone brace fixes only the file.
        const char* expected;
    };
    // One whole sky, with `field` put in after its name (a later duplicate key wins).
    auto sky = [](const std::string& field) {
        // The field is spliced in after the fog object, so it has to bring its own leading comma.
        // With `, "zenith": "blue"` the sky holds two zeniths, and the error expected at zenith
        // relies on the second one being read.
        return R"({"skies": [{"name": "a", "zenith": "#102040", "horizon": "#a0b0c0",
            "sun": {"elevation": 30, "azimuth": 90, "colour": "#fff0e0", "strength": 1},
            "ambient": {"sky": "#808890", "ground": "#403830"},
            "fog": {"colour": "#a0b0c0", "start": 50, "end": 400})" +
               field + "}]}";
    };
    // The rows also pin the order of the checks. The seven skies have nothing but names, yet the
    // expected fault is their number, so the count has to be tested before the missing colours of
    // the first sky.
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
        {"sky without its sun", "skies", R"({"skies": [{"name": "a", "zenith": "#000000",
            "horizon": "#000000", "ambient": {"sky": "#000000", "ground": "#000000"},
            "fog": {"colour": "#000000", "start": 1, "end": 2}}]})",
         ": $.skies[0].sun: "},
        {"colour by name", "skies", sky(R"(, "zenith": "blue")"), ": $.skies[0].zenith: "},
        {"sun past the zenith", "skies",
         sky(R"(, "sun": {"elevation": 120, "azimuth": 0, "colour": "#ffffff", "strength": 1})"),
         ": $.skies[0].sun.elevation: "},
        {"fog that ends before it starts", "skies",
         sky(R"(, "fog": {"colour": "#ffffff", "start": 300, "end": 200})"),
         ": $.skies[0].fog.end: is not beyond the fog's start"},
        {"stars past full", "skies", sky(R"(, "stars": 2)"), ": $.skies[0].stars: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool flow = std::string(c.file) == "flow";
        const std::string& path = flow ? flowPath : skyPath;
        // Rows for the same kind of file overwrite one another's text. A failed write ends the
        // test here, since going on would load what an earlier row left behind.
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.text).ok);
        std::string error;
        const bool loaded =
            flow ? game::LoadScreenFlow(path, "LevelSelection", {}, &error).has_value()
                 : game::LoadSkyList(path, &error).has_value();
        EXPECT_FALSE(loaded);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the message begins with the path and the expected text; whatever follows is
        // free.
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
    // Both optionals are dereferenced below, so an empty one has to end the test here.
    ASSERT_TRUE(cars && levels) << error;
    EXPECT_EQ(cars->PreviousScene, game::Scenes::MainMenu);
    EXPECT_EQ(cars->NextScene, game::Scenes::LevelSelection);
    EXPECT_EQ(levels->PreviousScene, game::Scenes::PlayerSelection);
    EXPECT_EQ(levels->NextScene, game::Scenes::GamePlay);
    EXPECT_TRUE(levels->Locked);
    auto skies = game::LoadSkyList(dir + "/skies.json", &error);
    ASSERT_TRUE(skies) << error;
    ASSERT_EQ(skies->size(), 6u);
    // Six different looks, each lit from above, and stars at night only.
    for (std::size_t i = 0; i < skies->size(); ++i) {
        const platform::Sky& look = (*skies)[i].look;
        SCOPED_TRACE(look.name);
        EXPECT_EQ(look.name, (*skies)[i].name);
        EXPECT_GT(look.SunDirection().y, 0.0f);
        // Compares two truths, so it fails both for a starry sky with another name and for a Night
        // without stars.
        EXPECT_EQ(look.stars > 0.5f, look.name == "Night");
        // Comparing with the earlier skies only takes each pair once: 15 comparisons for six
        // skies.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(look.zenith, (*skies)[j].look.zenith) << (*skies)[j].name;
    }
}

// The built scenes carry the shipped content: one button per shipped level of each track, named
// 1..N, the track lengths, the skies and the flow; one car record and model per catalogue car.
TEST(SelectionScenes, BuiltFromTheShippedContent) {
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    game::GameContent& content = game::GameContent::Instance();
    SceneManager::LoadScene("LevelSelection");
    scene.Frame();
    auto* levels =
        GameObject::Find("LevelSelectionController")->GetComponent<game::KVT_LevelSelection>();
    const std::pair<Track, std::vector<platform::Button*>*> grids[] = {
        {Track::Career, &levels->levelButtonsCareer},
        {Track::Special, &levels->levelButtonsSpecial},
        {Track::MegaRamp, &levels->levelButtonsMegaRamp},
        {Track::Time, &levels->levelButtonsTime}};
    // Matched to grids by index, so the two lists must keep the same track order.
    const int lengths[] = {levels->PlayableLevels, levels->PlayableLevelsSpecial,
                           levels->PlayableLevelsMegaRamp, levels->PlayableLevelsTime};
    for (std::size_t t = 0; t < std::size(grids); ++t) {
        const auto& [track, buttons] = grids[t];
        SCOPED_TRACE(game::TrackTable(track).name);
        const int shipped = game::ShippedLevels(content.levels, track);
        // Without this, an empty catalogue would pass: a length of 0 would match 0 buttons.
        EXPECT_GT(shipped, 0);
        EXPECT_EQ(lengths[t], shipped);
        // Has to stop the test on a mismatch, because the loop below indexes the buttons up to the
        // shipped count.
        ASSERT_EQ(buttons->size(), static_cast<std::size_t>(shipped));
        for (int k = 1; k <= shipped; ++k)
            EXPECT_EQ((*buttons)[k - 1]->gameObject().name(), std::to_string(k));
    }
    EXPECT_TRUE(levels->Locked);
    EXPECT_EQ(levels->PreviousScene, game::Scenes::PlayerSelection);
    EXPECT_EQ(levels->NextScene, game::Scenes::GamePlay);
    // The six skies and the "Race your best" switch.
    EXPECT_EQ(levels->skySelection->transform().childCount(), 7);
    EXPECT_TRUE(scene.LogTexts(LogLevel::Error).empty());

    SceneManager::LoadScene("PlayerSelection");
    scene.Frame();
    auto* cars =
        GameObject::Find("PlayerSelectionController")->GetComponent<game::KVT_PlayerSelection>();
    ASSERT_EQ(cars->Players.size(), content.cars.size());
    for (std::size_t i = 0; i < content.cars.size(); ++i) {
        const game::PlayerAttributes& record = cars->Players[i];
        const game::CarRecord& car = content.cars[i];
        SCOPED_TRACE(car.Name);
        EXPECT_EQ(record.Price, car.Price);
        EXPECT_EQ(std::vector<int>({record.Strength, record.Speed, record.Combo, record.Stamina}),
                  std::vector<int>({car.Strength, car.Speed, car.Combo, car.Stamina}));
        ASSERT_NE(record.PlayerObject, nullptr);
        // Just the current car's model may be active; the others exist but stay hidden.
        EXPECT_EQ(record.PlayerObject->activeSelf(), static_cast<int>(i) == cars->current);
    }
    EXPECT_EQ(cars->PreviousScene, game::Scenes::MainMenu);
    EXPECT_EQ(cars->NextScene, game::Scenes::LevelSelection);
    // Moves the choice by hand and has GetPlayerInfo refresh the labels from it. The price is
    // expected as bare digits on the buy button's first child, and the catalogue must hold at
    // least three cars.
    cars->current = 2;
    cars->GetPlayerInfo();
    EXPECT_EQ(
        cars->BuyBtn->transform().GetChild(0)->gameObject().GetComponent<platform::Text>()->text,
        std::to_string(content.cars[2].Price));
}

// A broken flow file is reported once and the screen still leads where the game's flow goes.
TEST(SelectionScenes, ABrokenFlowFileFallsBackToTheGamesFlow) {
    TestScene scene;
    const std::string dir = platform::PathJoin(scene.dataPath(), "content");
    // The whole directory is copied so that the flow file is the single broken piece and the other
    // content still loads.
    std::filesystem::copy(STUNTYARD_CONTENT_DIR, dir, std::filesystem::copy_options::recursive);
    // An empty array is valid JSON of the wrong shape, so this exercises the fallback for a file
    // that parses but has no sections.
    ASSERT_TRUE(platform::WriteFileAtomic(platform::PathJoin(dir, "scene_flow.json"), "[]").ok);
    ::setenv("STUNTYARD_CONTENT_DIR", dir.c_str(), 1);
    // The quoted name is the environment variable, the unquoted one a compile-time path.
    // Registering, loading and the first frame all happen while the variable points at the copy.
    // No assertion that could return early stands before it is set back, so later tests do not
    // inherit the broken directory.
    game::RegisterGameScenes(scene.engine().scenes());
    SceneManager::LoadScene("LevelSelection");
    scene.Frame();
    ::setenv("STUNTYARD_CONTENT_DIR", STUNTYARD_CONTENT_DIR, 1);
    auto* levels =
        GameObject::Find("LevelSelectionController")->GetComponent<game::KVT_LevelSelection>();
    EXPECT_EQ(levels->PreviousScene, game::Scenes::PlayerSelection);
    EXPECT_EQ(levels->NextScene, game::Scenes::GamePlay);
    EXPECT_EQ(scene.CountLogPrefix(LogLevel::Error, platform::PathJoin(dir, "scene_flow.json")), 1);
}

}  // namespace

// A level file the game refused leaves a hole in its track: its button stays disabled however
// far the progress reaches, and the levels after it stay playable.
TEST(SelectionScenes, ARefusedLevelKeepsItsButtonDisabledAndTheRestOfTheTrackPlayable) {
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    game::GameContent& content = game::GameContent::Instance();
    // Stands in for a refused file. It must precede LoadScene, as the grid and its warning come
    // from the catalogue as it is when the scene is built.
    content.levels.erase(3);
    game::RunSessionBootstrap();
    game::SaveData::Instance()->Level = 5;
    SceneManager::LoadScene("LevelSelection");
    scene.Frame();
    auto* levels =
        GameObject::Find("LevelSelectionController")->GetComponent<game::KVT_LevelSelection>();
    const int length = game::TrackTable(Track::Career).length;
    // The hole does not shorten the track, because the length follows the highest number and the
    // last level is still there.
    EXPECT_EQ(levels->PlayableLevels, length);
    levels->CareerMode();
    std::vector<bool> interactable;
    for (platform::Button* button : levels->LevelButtons)
        interactable.push_back(button->interactable);
    std::vector<bool> expected(static_cast<std::size_t>(length), false);
    // Indices count from 0, so these are levels 1, 2, 4 and 5. Index 2 is the erased level 3, and
    // from index 5 on the buttons lie beyond the saved progress of 5.
    for (std::size_t open : {0, 1, 3, 4})
        expected[open] = true;
    EXPECT_EQ(interactable, expected);
    EXPECT_TRUE(scene.HasLog(LogLevel::Warning,
                             "Level 3 of the career track is missing; its button stays disabled"));
}

namespace {

// A won level's button carries its best medal and time; the others stay blank.
TEST(SelectionScenes, LevelButtonsShowTheMedalAndBestTimeOfWonLevels) {
    TestScene scene;
    game::RegisterGameScenes(scene.engine().scenes());
    game::RunSessionBootstrap();
    // Every mode open.
    for (const game::TrackInfo& track : game::kTracks) {
        // The counter is a pointer to a SaveData member, applied with ->*. A track without one has
        // to be skipped, since going through a null member pointer is undefined.
        if (track.counter)
            game::SaveData::Instance()->*track.counter = game::KVT_LevelSelection::kGateLevel;
    }
    // The nearest float to 30.55 lies just below it, at about 30.549999, so the tenths read 0:30.5
    // whether they are cut or rounded.
    game::BestTimes::Live().RecordWin("career", 2, 30.55f, game::Medal::Gold);
    game::BestTimes::Live().RecordWin("time", 3, 41.0f, game::Medal::Bronze);
    SceneManager::LoadScene("LevelSelection");
    scene.Frame();
    auto* levels =
        GameObject::Find("LevelSelectionController")->GetComponent<game::KVT_LevelSelection>();
    // Takes a 0-based index, so record(1) is level 2. The buttons are looked up anew on each call,
    // which lets the same lambda read whichever mode was opened last. A missing label gives
    // "(none)", so it cannot pass for a label that is there but blank.
    auto record = [&](std::size_t i) {
        platform::Transform* label =
            levels->LevelButtons.at(i)->transform().Find(game::KVT_LevelSelection::kRecordLabel);
        return label ? label->gameObject().GetComponent<platform::Text>()->text : "(none)";
    };
    levels->CareerMode();
    EXPECT_EQ(record(0), "");
    EXPECT_EQ(record(1), "gold 0:30.5");
    EXPECT_EQ(record(2), "");
    // Time mode replays the career levels but keeps its own records: the career gold on level 2
    // must not show here, and the bronze on level 3 did not show above.
    levels->TimeMode();
    EXPECT_EQ(record(1), "");
    EXPECT_EQ(record(2), "bronze 0:41.0");
}

}  // namespace
