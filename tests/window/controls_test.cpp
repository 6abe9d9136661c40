/*
 * Checks how key and button bindings are read from a JSON file, written back and shown on the
 * options board, and how pointer movement becomes steering. The file tests go through Load on a
 * real path in the scene's data folder, so they also see what is left on disk and in the log. The
 * others hand text to FromJson or call the steering functions directly. Whole sets of bindings are
 * compared through their ToJson text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/storage/storage.h"
#include "support/test_scene.h"
#include "support/unreadable_file.h"
#include "window/binding_capture.h"
#include "window/controls_config.h"
#include "window/pointer_steering.h"

namespace {

using desktop::Action;
using desktop::ControlsConfig;
using testing_support::TestScene;

TEST(ControlsFile, FirstRunWritesTheDefaultsAndAChangedFileIsRead) {
    TestScene scene;
    std::string path = platform::PathJoin(scene.dataPath(), "config/stuntyard/controls.json");
    // Nothing is at this path yet, so the call takes the first-run way and creates the file; the
    // same call further down finds one and reads it.
    ControlsConfig first = ControlsConfig::Load(path);
    ASSERT_TRUE(platform::FileExists(path));
    EXPECT_EQ(first.ActionOfKey(SDLK_UP), Action::Throttle);
    EXPECT_EQ(first.ActionOfKey(SDLK_w), Action::Throttle);
    EXPECT_EQ(first.ActionOfKey(SDLK_SPACE), Action::Nitro);
    EXPECT_EQ(first.ActionOfKey(SDLK_ESCAPE), Action::Back);
    // What was written reads back as the same bindings.
    std::string error;
    auto again = ControlsConfig::FromJson(*platform::ReadFile(path), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->ToJson(), first.ToJson());

    // The player moves throttle to I and nitro to Left Shift; the rest keep their defaults.
    ASSERT_TRUE(platform::WriteFileAtomic(path, R"({"keyboard": {"throttle": ["I"],
        "nitro": ["Left Shift"]}, "gamepad": {"steer": "rightx", "buttons": {"nitro": ["y"]}}})"));
    ControlsConfig mine = ControlsConfig::Load(path);
    EXPECT_EQ(mine.ActionOfKey(SDLK_i), Action::Throttle);
    // A list in the file replaces the action's default keys instead of adding to them, so Up no
    // longer does anything.
    EXPECT_EQ(mine.ActionOfKey(SDLK_UP), std::nullopt);
    EXPECT_EQ(mine.ActionOfKey(SDLK_LSHIFT), Action::Nitro);
    // Brake is not named in the file and so keeps its default key.
    EXPECT_EQ(mine.ActionOfKey(SDLK_DOWN), Action::Brake);
    EXPECT_EQ(mine.steerAxis, SDL_CONTROLLER_AXIS_RIGHTX);
    EXPECT_EQ(mine.ActionsOfButton(SDL_CONTROLLER_BUTTON_Y), std::vector<Action>{Action::Nitro});
    // The empty prefix matches any warning, so this demands that neither load warned at all.
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning, ""), 0);
}

// Each broken file in a row gets its own copy (the newest .bad.1, five at most), so a second one
// never destroys the first.
TEST(ControlsFile, ABrokenFileIsKeptAsideWithOneWarningAndTheDefaultsAreUsed) {
    const struct {
        const char* text;
        const char* named;  // what the warning must name
    } cases[] = {
        {"{\"keyboard\": {\"throttle\": [\"Up\"", "not JSON"},
        {"", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"keyboard": {"throttle": ["Upp"]}})", "\"Upp\""},
        {R"({"keyboard": {"jump": ["J"]}})", "\"jump\""},
        {R"({"keyboard": {"throttle": "Up"}})", "keyboard.throttle"},
        {R"({"keyboard": {"throttle": [7]}})", "keyboard.throttle"},
        {R"({"gamepad": {"steer": "sideways"}})", "\"sideways\""},
        {R"({"gamepad": {"buttons": {"nitro": ["z"]}}})", "\"z\""},
    };
    TestScene scene;
    const std::string path = platform::PathJoin(scene.dataPath(), "controls.json");
    for (const auto& c : cases) {
        // Cleared on each round, so that the single warning expected below belongs to this file
        // alone.
        scene.ClearLog();
        ASSERT_TRUE(platform::WriteFileAtomic(path, c.text));
        ControlsConfig loaded = ControlsConfig::Load(path);
        EXPECT_EQ(loaded.ToJson(), ControlsConfig::Defaults().ToJson()) << c.text;
        auto bad = platform::ReadFile(path + ".bad.1");
        // This asks whether the copy exists, not whether it has content: the second case is an
        // empty file.
        ASSERT_TRUE(bad) << c.text;
        EXPECT_EQ(*bad, c.text);
        // A fresh file with the defaults takes its place.
        EXPECT_EQ(*platform::ReadFile(path), ControlsConfig::Defaults().ToJson());
        auto warnings = scene.LogTexts(platform::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        EXPECT_NE(warnings[0].find(c.named), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("controls.json.bad.1"), std::string::npos) << warnings[0];
    }
    // Nine files were broken in turn, so .bad.1 holds the last, cases[8], and .bad.5 holds
    // cases[4]; the copies of the first four have been pushed out.
    for (std::size_t copy = 1; copy <= 5; ++copy)
        EXPECT_EQ(platform::ReadFile(path + ".bad." + std::to_string(copy)).value_or("<none>"),
                  cases[std::size(cases) - copy].text);
    EXPECT_FALSE(platform::FileExists(path + ".bad.6"));

    // One that cannot be read is not broken: left as it is, and not written over.
    ASSERT_TRUE(platform::WriteFileAtomic(path, "{}"));
    scene.ClearLog();
    {
        // The inner scope gives the read permission back before the file is read again below;
        // otherwise that read would fail and yield the empty fallback.
        testing_support::UnreadableFile unreadable(path);
        EXPECT_EQ(ControlsConfig::Load(path).ToJson(), ControlsConfig::Defaults().ToJson());
    }
    EXPECT_EQ(platform::ReadFile(path).value_or(""), "{}");
    // The newest copy is still the last broken case, so the unreadable file was not set aside.
    EXPECT_EQ(platform::ReadFile(path + ".bad.1").value_or(""), cases[std::size(cases) - 1].text);
    // The warning is what proves the failed read, since "{}" changes no binding and would give the
    // defaults as well.
    EXPECT_EQ(scene.CountLogPrefix(platform::LogLevel::Warning,
                                   "Controls file " + path + " cannot be read ("),
              1);
}

// A file edited by hand can give one key to two actions: the options screen shows both as
// clashing, and only those.
TEST(BindingCapture, TheBoardMarksEveryKeyAndButtonThatTwoActionsShare) {
    TestScene scene;
    std::string error;
    auto c = ControlsConfig::FromJson(
        R"({"keyboard": {"throttle": ["Up", "W"], "brake": ["Down", "W"]},
            "gamepad": {"buttons": {"restart": ["y"], "camera": ["y"]}}})",
        &error);
    // A shared key is no parse error: the text is accepted, and the clash only shows once the
    // bindings are published.
    ASSERT_TRUE(c) << error;
    platform::InputBindings board;
    desktop::BindingCapture::Publish(*c, board);
    // The board follows the order of kActions, and the fixed indices below rely on it; a new
    // action put in before them would shift them.
    ASSERT_EQ(board.actions.size(), std::size(desktop::BindingCapture::kActions));
    const platform::ActionBinding& throttle = board.actions[0];
    const platform::ActionBinding& brake = board.actions[1];
    EXPECT_EQ(throttle.keys, (std::vector<std::string>{"Up", "W"}));
    // The flags run parallel to the keys: Up is throttle's alone, W is also on brake.
    EXPECT_EQ(throttle.keyClashes, (std::vector<bool>{false, true}));
    EXPECT_EQ(brake.keyClashes, (std::vector<bool>{false, true}));
    EXPECT_EQ(board.actions[8].buttonClashes, std::vector<bool>{true});   // restart: y
    EXPECT_EQ(board.actions[10].buttonClashes, std::vector<bool>{true});  // camera: y
    // An action the text does not name, with two buttons that no other action uses, so neither is
    // marked.
    EXPECT_EQ(board.actions[4].buttonClashes, (std::vector<bool>{false, false}));
}

}  // namespace

// Both functions give a share of full lock from -1 to 1. Exact comparison is used for the centre
// and the limits, where a value slightly off would be wrong.
TEST(PointerSteering, DragsTurnTheWheelAndThePointerTiltsWithinFullLock) {
    using desktop::PointerSteering;
    EXPECT_EQ(PointerSteering::WheelTurn(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(PointerSteering::WheelTurn(100.0f), 0.5f);
    // At the rate of the line above this would be -4.5, so it is held at full lock.
    EXPECT_EQ(PointerSteering::WheelTurn(-900.0f), -1.0f);
    // A NaN passes through plain comparisons against limits, so it needs its own way to the
    // centre.
    EXPECT_EQ(PointerSteering::WheelTurn(std::nanf("")), 0.0f);
    EXPECT_EQ(PointerSteering::Tilt(640.0f, 1280.0f), 0.0f);
    // The tilt is the distance from the middle over half the width: (960 - 640) / 640 = 0.5.
    EXPECT_FLOAT_EQ(PointerSteering::Tilt(960.0f, 1280.0f), 0.5f);
    // Left of the window the same sum gives about -1.08, which is held at -1.
    EXPECT_EQ(PointerSteering::Tilt(-50.0f, 1280.0f), -1.0f);
    // A width of zero leaves nothing to divide by and counts as centred.
    EXPECT_EQ(PointerSteering::Tilt(10.0f, 0.0f), 0.0f);
}

// An empty list means no buttons, while an action left out keeps its defaults. ToJson therefore
// has to write the empty list, or the next read would bring the default buttons back.
TEST(ControlsFile, AnActionLeftWithoutGamepadButtonsStaysUnboundWhenWrittenBack) {
    auto controls =
        desktop::ControlsConfig::FromJson(R"({"gamepad": {"buttons": {"nitro": []}}})", nullptr);
    ASSERT_TRUE(controls);
    auto again = desktop::ControlsConfig::FromJson(controls->ToJson(), nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToJson(), controls->ToJson());
    // Equal texts alone would also pass if both reads had put a default back, so a button is
    // looked up as well.
    EXPECT_TRUE(again->ActionsOfButton(SDL_CONTROLLER_BUTTON_X).empty());
}
