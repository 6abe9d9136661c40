/*
 * Follows a script from text to effect: Script::Parse either yields commands or fills in an error
 * that names the line, and a ScriptRunner then carries the commands out against a live TestScene.
 * The cases that run share two helpers, one that parses a text and wraps it in a runner, one that
 * alternates the runner's BeforeFrame with a scene frame until the status is no longer Running. A
 * runner stops at its first failing command, so status, error text and scene state together show
 * how far a script got.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "level/level_file.h"
#include "platform/input/input.h"
#include "platform/input/mobile_controls.h"
#include "platform/sdk/placement_ads.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "runs/script.h"
#include "runs/script_runner.h"
#include "support/test_scene.h"

namespace {

using game::Script;
using game::ScriptRunner;
using testing_support::TestScene;
using Status = ScriptRunner::Status;

TEST(Script, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        // The complete message, compared for equality, so rewording it in the parser means
        // changing this table.
        const char* error;
    };
    for (Case c : {
             Case{"wait", "line 1: 'wait' takes 1 argument, got 0"},
             Case{"# intro\n\nwait -1", "line 3: 'wait' needs seconds from 0 to 86400, got '-1'"},
             Case{"wait 1e400", "line 1: 'wait' needs seconds from 0 to 86400, got '1e400'"},
             Case{"wait nan", "line 1: 'wait' needs seconds from 0 to 86400, got 'nan'"},
             Case{"key Jump down", "line 1: unknown key 'Jump'"},
             Case{"key W sideways", "line 1: 'key' expects down|up, got 'sideways'"},
             Case{"drive 1 2 0", "line 1: 'drive' steer must be a number from -1 to 1, got '2'"},
             Case{"drive 1 0", "line 1: 'drive' takes 3 arguments, got 2"},
             Case{"ad maybe", "line 1: 'ad' expects completed|skipped|failed, got 'maybe'"},
             Case{"expect A/B shown", "line 1: 'expect' expects visible|hidden, got 'shown'"},
             Case{"dump all", "line 1: 'dump' expects save|session|scene, got 'all'"},
             Case{"quit now", "line 1: 'quit' takes 0 arguments, got 1"},
             Case{"jump 3", "line 1: unknown command 'jump'"},
         }) {
        // Made afresh for each case, so a message left by one line cannot satisfy the comparison
        // for the next.
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    auto script =
        Script::Parse("wait 0.5 # half a second\nexpect Canvas/Coins text 1 200 \n", error);
    ASSERT_TRUE(script) << error;
    // The trailing comment adds no command, and the blank before the second line break is not part
    // of the expected text.
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[1].line, 2);
    EXPECT_EQ(script->commands()[1].text, "1 200");

    // The text is what follows the third word, whatever blanks part the words.
    const std::pair<const char*, const char*> texts[] = {
        {"expect\tHUD/Coins\ttext\t1 200", "1 200"},
        {"expect Menu/text text Start", "Start"},
        {"expect HUD text the text  here\r", "the text  here"},
        {"expect HUD text", ""},
    };
    // The second line has 'text' inside its path and the third has it again inside the wanted
    // text, so searching for the word instead of counting words would cut in the wrong place.
    // Blanks within the text are kept, a carriage return at its end is dropped, and a missing text
    // parses as an empty one.
    for (const auto& [line, text] : texts) {
        auto one = Script::Parse(line, error);
        ASSERT_TRUE(one) << error;
        EXPECT_EQ(one->commands()[0].text, text) << line;
    }
}

// Every number a script sets is refused, with its line, when it is not one the game can use:
// not a number, infinite, or past what a float holds.
TEST(Script, NumbersNoRunCanUseAreRefused) {
    // 1e39 and -1e300 fit in a double but not in a float, whose largest value is about 3.4e38;
    // 1e400 is too large for both.
    for (const char* bad : {"nan", "inf", "-inf", "1e39", "-1e300", "1e400"}) {
        // Each line puts the bad number in another place, with one line for each of drive's three
        // arguments, so a check left out for a single argument shows up.
        for (const std::string& line :
             {"wait " + std::string(bad), "drive " + std::string(bad) + " 0 0",
              "drive 0 " + std::string(bad) + " 0", "drive 0 0 " + std::string(bad),
              "slider Menu/Volume " + std::string(bad)}) {
            std::string error;
            EXPECT_FALSE(Script::Parse(line, error)) << line;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << line << ": " << error;
        }
    }
    // The limits belong to the command: wait needs 0 to 86400 and refuses -5, while a slider's
    // value only has to be a usable number at this stage.
    std::string error;
    EXPECT_FALSE(Script::Parse("wait -5", error));
    EXPECT_TRUE(Script::Parse("slider Menu/Volume -5", error)) << error;
}

// Runs a script to its end, a frame at a time, as the headless driver does.
Status RunAll(TestScene& scene, ScriptRunner& runner, int maxFrames = 1000) {
    // The limit keeps a script that never ends from hanging the test. 1000 frames are about 16.7
    // seconds of game time, so a script with longer waits needs a larger maxFrames.
    for (int i = 0; i < maxFrames; ++i) {
        // The runner goes first, so the frame that follows sees the input it has just set. Once
        // the script is over, no further frame is run.
        if (runner.BeforeFrame(1.0 / 60.0) != Status::Running)
            return runner.status();
        scene.Frame(1.0f / 60.0f);
    }
    // Reached only when the frames run out. The status is then still Running, which fails a caller
    // that expects Finished or Failed.
    return runner.status();
}

// Builds a runner with just the print hook assigned. The hook keeps the pointer, so `printed` has
// to outlive the runner; with null, printed text is dropped.
ScriptRunner Runner(const char* text, std::vector<std::string>* printed = nullptr) {
    std::string error;
    auto script = Script::Parse(text, error);
    EXPECT_TRUE(script) << error;
    ScriptRunner::Hooks hooks;
    hooks.print = [printed](const std::string& t) {
        if (printed)
            printed->push_back(t);
    };
    return ScriptRunner(std::move(*script), hooks);
}

TEST(Script, TapsGoThroughTheButtonsOwnGuard) {
    TestScene scene;
    auto* canvas = scene.Make("Canvas");
    auto* play = scene.Make("Play", canvas)->AddComponent<platform::Button>();
    int taps = 0;
    play->AddListener([&] { ++taps; });

    ScriptRunner ok = Runner("tap Canvas/Play\ntap Canvas/Play\n");
    EXPECT_EQ(RunAll(scene, ok), Status::Finished);
    EXPECT_EQ(taps, 2);

    play->interactable = false;
    ScriptRunner disabled = Runner("# try\ntap Canvas/Play\n");
    EXPECT_EQ(RunAll(scene, disabled), Status::Failed);
    EXPECT_EQ(disabled.error(), "line 2: button 'Canvas/Play' is not interactable");

    // A shown dialog takes the taps: what lies behind it cannot be pressed, its own buttons can.
    play->interactable = true;
    auto* dialog = scene.Make("Dialog", canvas);
    dialog->AddComponent<platform::RectTransform>()->modal = true;
    int closes = 0;
    scene.Make("Close", dialog)->AddComponent<platform::Button>()->AddListener([&] { ++closes; });
    // The dialog's own button comes first: its tap has to succeed before the second one fails,
    // which shows that the refusal depends on the target and not on a dialog merely being open.
    ScriptRunner behind = Runner("tap Canvas/Dialog/Close\ntap Canvas/Play\n");
    EXPECT_EQ(RunAll(scene, behind), Status::Failed);
    EXPECT_EQ(behind.error(), "line 2: button 'Canvas/Play' is behind the dialog 'Canvas/Dialog'");
    EXPECT_EQ(closes, 1);
    // Put away so that the next failure comes from the inactive canvas and not from the dialog.
    dialog->SetActive(false);

    // Only the parent is switched off. The button counts as inactive through it, and the path
    // finds nothing to tap.
    canvas->SetActive(false);
    ScriptRunner hidden = Runner("tap Canvas/Play\n");
    EXPECT_EQ(RunAll(scene, hidden), Status::Failed);
    EXPECT_EQ(hidden.error(), "line 1: no active object at 'Canvas/Play'");
    // Still the two taps of the first script: none of the three refused ones reached the listener.
    EXPECT_EQ(taps, 2);
}

TEST(Script, ExpectChecksVisibilityAndTextAndStopsTheRun) {
    TestScene scene;
    auto* coins = scene.Make("HUD")->AddComponent<platform::Text>();
    coins->gameObject().SetName("HUD");
    coins->text = "1 200";
    auto* panel = scene.Make("Panel");
    panel->SetActive(false);

    // 'Nowhere' names no object, and hidden still holds for it: the check asks that nothing be
    // visible at the path, not that a switched-off object exist there.
    ScriptRunner pass = Runner(
        "expect HUD visible\nexpect Panel hidden\nexpect Nowhere hidden\n"
        "expect HUD text 1 200\n");
    EXPECT_EQ(RunAll(scene, pass), Status::Finished) << pass.error();

    // The failed expect has to end the run; if it were passed over, quit would finish the script
    // and the status would be Finished.
    ScriptRunner text = Runner("expect HUD text 1 300\nquit\n");
    EXPECT_EQ(RunAll(scene, text), Status::Failed);
    EXPECT_EQ(text.error(), "line 1: expected 'HUD' to read \"1 300\", it reads \"1 200\"");

    ScriptRunner visible = Runner("expect Panel visible\n");
    EXPECT_EQ(RunAll(scene, visible), Status::Failed);
}

TEST(Script, WaitsCountWholeFramesAndInputGoesThroughThePlayersPath) {
    TestScene scene;
    auto* volume = scene.Make("Volume")->AddComponent<platform::Slider>();
    // Only the wait takes up frames. The four commands before it all run within the first
    // BeforeFrame, so half a second at 60 frames a second gives exactly 30 frames for the whole
    // script.
    ScriptRunner runner = Runner(
        "key UpArrow down\ndrive 0.5 -0.25 0\nslider Volume 0.3\nad skipped\nwait 0.5\nquit\n"
        "tap Nowhere\n");
    long frames = 0;
    // Written out instead of calling RunAll because the frames have to be counted.
    while (runner.BeforeFrame(1.0 / 60.0) == Status::Running) {
        scene.Frame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(runner.status(), Status::Finished);  // quit ends the run before the bad tap
    EXPECT_EQ(frames, 30);
    // No command releases the key, so it is still held after quit.
    EXPECT_TRUE(platform::Input::GetKey(platform::KeyCode::UpArrow));
    // 0.5 and -0.25 are exact in binary and can be compared exactly; the slider's 0.3 is not,
    // hence the float comparison below.
    EXPECT_EQ(platform::MobileControls::analog().throttle, 0.5f);
    EXPECT_EQ(platform::MobileControls::analog().steer, -0.25f);
    EXPECT_FLOAT_EQ(volume->value(), 0.3f);
    EXPECT_EQ(platform::PlacementAds::Current().config.viewerOutcome,
              platform::PlacementViewerOutcome::Skipped);
}

TEST(Script, CommandsThatNeedAWindowOrAnAutopilotSayWhy) {
    TestScene scene;
    // Both commands parse without error and are refused only when the runner reaches them.
    ScriptRunner shot = Runner("screenshot out.png\n");
    EXPECT_EQ(RunAll(scene, shot), Status::Failed);
    EXPECT_EQ(shot.error(), "line 1: screenshot needs a window (this run is headless)");
    ScriptRunner pilot = Runner("autopilot on\n");
    EXPECT_EQ(RunAll(scene, pilot), Status::Failed);
    EXPECT_EQ(pilot.error(), "line 1: no autopilot in this run");

    std::vector<std::string> printed;
    ScriptRunner dump = Runner("dump session\ndump scene\n", &printed);
    // Added after the runner was built but before it runs: the dump has to show the scene as it is
    // when the command is carried out.
    scene.Make("Car");
    EXPECT_EQ(RunAll(scene, dump), Status::Finished);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[0].find("\"CurrentLevel\": 1"), std::string::npos);
    EXPECT_NE(printed[1].find("Car\n"), std::string::npos);
}

// A script names keys as the controls file does (SDL's names) or by the game's own older names,
// which the scripts and replays written so far use.
TEST(Script, KeyNamesRoundTripAndTheControlsFilesNamesReadToo) {
    using platform::KeyCode;
    // Walks every value below Count, so a new key without a name of its own fails here, as do two
    // keys that share one name.
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
        auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(platform::Input::KeyFromName(platform::Input::KeyName(key)), key);
    }
    const std::pair<const char*, KeyCode> names[] = {
        {"uparrow", KeyCode::UpArrow},  {"Up", KeyCode::UpArrow},
        {"Down", KeyCode::DownArrow},   {"left", KeyCode::LeftArrow},
        {"Right", KeyCode::RightArrow}, {"Space", KeyCode::Space},
        {"Return", KeyCode::Return},    {"Backspace", KeyCode::Backspace},
        {"Escape", KeyCode::Escape},    {"R", KeyCode::R},
    };
    // Letter case does not matter: 'uparrow' and 'left' are found as well as 'Up' and 'Right'.
    for (const auto& [name, key] : names)
        EXPECT_EQ(platform::Input::KeyFromName(name), key) << name;
    // A name has to match as a whole: 'Upp' begins with the valid 'Up' and is still refused.
    EXPECT_FALSE(platform::Input::KeyFromName("Upp"));
    EXPECT_FALSE(platform::Input::KeyFromName("Jump"));
}

// The editor's tools from a script: a level built, changed, undone and saved, with every
// malformed edit line refused before the run starts and a failing tool stopping the run.
TEST(Script, EditCommandsBuildAndSaveALevel) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (Case c : {
             Case{"edit", "line 1: 'edit' needs what to do"},
             Case{"edit place ramp 1 2", "line 1: 'edit place' takes 4 arguments"},
             Case{"edit move 1 x 2", "line 1: 'edit move' needs three numbers"},
             Case{"edit set /Minutes", "line 1: 'edit set' needs POINTER JSON"},
             Case{"edit set /name {oops", "line 1: 'edit set' needs a JSON value"},
             Case{"edit save ../out", "line 1: 'edit save' needs a level name"},
             Case{"edit paint", "line 1: unknown edit command 'paint'"},
         }) {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.text, error)) << c.text;
        // Only the start of the message is compared here, so the parser may add detail after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    TestScene scene;
    std::vector<std::string> printed;
    // The ramp is placed at z 20, moved, and put back by the undo, so the saved file must hold z
    // 20 again. The undo must take back the move alone and leave both placed objects in the level.
    ScriptRunner build = Runner(
        "edit new 4\nedit place coin 0 1.5 30\nedit place ramp 0 0.5 20\nedit move 0 0 5\n"
        "edit undo\nedit set /name \"Two hops\"\nedit save two-hops\n",
        &printed);
    EXPECT_EQ(RunAll(scene, build), Status::Finished) << build.error();
    // Of the seven commands only the save prints anything.
    ASSERT_EQ(printed.size(), 1u);
    const std::string path = scene.dataPath() + "/levels/two-hops.json";
    EXPECT_EQ(printed[0], "Saved level " + path + "\n");
    std::string error;
    // Read back from disk through the level loader, so the checks cover what was written and not
    // what the editor held in memory.
    auto level = game::LoadLevelFile(path, &error);
    ASSERT_TRUE(level) << error;
    EXPECT_EQ(level->name, "Two hops");
    EXPECT_EQ(level->coins.size(), 1u);
    // The coin goes into a list of its own. The ramp is the second piece, after one that the new
    // level already had.
    ASSERT_EQ(level->pieces.size(), 2u);
    EXPECT_EQ(level->pieces[1].placement.position, glm::vec3(0.0f, 0.5f, 20.0f));

    // All three lines parse; it is the delete that fails when it runs, because a level must keep a
    // finish.
    ScriptRunner broken = Runner("edit new 4\nedit select /objectives/0\nedit delete\n");
    EXPECT_EQ(RunAll(scene, broken), Status::Failed);
    EXPECT_NE(broken.error().find("line 3: "), std::string::npos) << broken.error();
    EXPECT_NE(broken.error().find("at least one finish"), std::string::npos) << broken.error();
}

}  // namespace
